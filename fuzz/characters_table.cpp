// The characters table reader on any bytes laid over Characters/Characters.xml. Properties: no crash;
// every row's tip is within 0..kMaxTip, so no tip takes coins away; a second read appends an
// identical copy and kinds keep the first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "gameplay/CharacterComponents.h"
#include "gameplay/CharacterParser.h"

using namespace gh;
using namespace gh::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        registerCharacterComponents();
        return true;
    }();
    (void)registered;
    const fs::path overlay = workDir() / "characters-overlay";
    fs::create_directories(overlay / "Characters");
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.empty()) bytes = " ";  // an empty overlay file stands for a missing table
    writeFile(overlay / "Characters" / "Characters.xml", bytes);
    // One engine for the process (making one reads every picture); the tables' class-wide fields
    // start again at their defaults for each input.
    static Engine* engine = makeEngine(overlay).release();
    (void)engine;
    resetClassFields();

    CharacterParser parser;
    parser.ParseXML();
    const std::vector<CharacterStruct> first = CharacterParser::ListOfCharacters;
    for (const CharacterStruct& c : first) {
        FUZZ_CHECK(c.maxTip >= 0 && c.maxTip <= CharacterParser::kMaxTip, "tip out of range");
        FUZZ_CHECK(c.patience >= 0 && c.patience <= CharacterParser::kMaxPatience, "patience out of range");
    }
    parser.ParseXML();
    const std::vector<CharacterStruct>& both = CharacterParser::ListOfCharacters;
    FUZZ_CHECK(both.size() == 2 * first.size(), "a second read does not append one copy");
    for (std::size_t i = 0; i < first.size(); ++i) {
        FUZZ_CHECK(both[i] == first[i], "the first copy changed");
        FUZZ_CHECK(both[first.size() + i] == first[i], "the second copy differs");
    }
    for (int kind = -1; kind <= static_cast<int>(first.size()); ++kind) {
        const auto row = CharacterParser::characterOfKind(kind);
        const bool inside = kind >= 0 && kind < static_cast<int>(first.size());
        FUZZ_CHECK(row.has_value() == inside, "a kind outside the first copy found a row");
        if (row) FUZZ_CHECK(*row == first[static_cast<std::size_t>(kind)], "a kind read another row");
    }
    return 0;
}
