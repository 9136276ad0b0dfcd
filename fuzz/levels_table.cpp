// The level table reader on any bytes laid over Levels/Levels.xml. Properties: no crash; every level
// read has its numbers within their ranges; a second read appends an identical copy and lookups keep
// the first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "progress/LevelComponents.h"
#include "progress/LevelsParser.h"
#include "progress/ProgressComponents.h"

using namespace gh;
using namespace gh::fuzz;

namespace {

bool same(const LevelStruct& a, const LevelStruct& b) {
    return a.levelNumber == b.levelNumber && a.levelGoal == b.levelGoal && a.levelUnlockedItem == b.levelUnlockedItem &&
           a.levelUnlockedTitleWorld1 == b.levelUnlockedTitleWorld1 &&
           a.levelUnlockedMessageWorld1 == b.levelUnlockedMessageWorld1 &&
           a.levelUnlockedTitleWorld2 == b.levelUnlockedTitleWorld2 &&
           a.levelUnlockedMessageWorld2 == b.levelUnlockedMessageWorld2 &&
           a.levelUnlockedTitleWorld3 == b.levelUnlockedTitleWorld3 &&
           a.levelUnlockedMessageWorld3 == b.levelUnlockedMessageWorld3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        registerLevelComponents();
        registerProgressComponents();
        return true;
    }();
    (void)registered;
    const fs::path overlay = workDir() / "levels-overlay";
    fs::create_directories(overlay / "Levels");
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.empty()) bytes = " ";  // an empty overlay file stands for a missing table
    writeFile(overlay / "Levels" / "Levels.xml", bytes);
    // One engine for the process (making one reads every picture); the tables' class-wide fields
    // start again at their defaults for each input.
    static Engine* engine = makeEngine(overlay).release();
    (void)engine;
    resetClassFields();

    LevelsParser parser;
    parser.ParseXML();
    const std::vector<LevelStruct> first = LevelsParser::ListOfLevels;
    for (const LevelStruct& l : first) {
        FUZZ_CHECK(l.levelGoal >= LevelsParser::kMinGoal && l.levelGoal <= LevelsParser::kMaxGoal, "goal out of range");
        FUZZ_CHECK(l.levelUnlockedItem >= 0 && l.levelUnlockedItem <= LevelsParser::kMaxUnlockedItem,
                   "unlocked item out of range");
    }
    FUZZ_CHECK(LevelsParser::levelsOfFirstRead == static_cast<int>(first.size()), "first read not recorded");

    parser.ParseXML();
    const std::vector<LevelStruct>& both = LevelsParser::ListOfLevels;
    FUZZ_CHECK(both.size() == 2 * first.size(), "a second read does not append one copy");
    for (std::size_t i = 0; i < first.size(); ++i) {
        FUZZ_CHECK(same(both[i], first[i]), "the first copy changed");
        FUZZ_CHECK(same(both[first.size() + i], first[i]), "the second copy differs");
    }
    FUZZ_CHECK(LevelsParser::levelsOfFirstRead == static_cast<int>(first.size()), "lookups moved to the copy");
    for (int level = 0; level <= static_cast<int>(first.size()) + 1; ++level) {
        const auto entry = LevelsParser::levelEntry(level);
        const bool inside = level >= 1 && level <= static_cast<int>(first.size());
        FUZZ_CHECK(entry.has_value() == inside, "a lookup outside the first copy found something");
        if (entry) FUZZ_CHECK(same(*entry, first[static_cast<std::size_t>(level - 1)]), "a lookup read another level");
    }
    return 0;
}
