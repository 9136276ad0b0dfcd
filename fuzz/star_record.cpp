// The star record on any text. Properties: no crash; what read() gives is a valid record (three
// worlds of 60 valid entries); that record, built again, reads back unchanged with no repairs; a
// text read without repairs is exactly the built record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "progress/StarRecord.h"

using namespace gh;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const StarRecord::Read r = StarRecord::read(text);
    for (const StarRecord::World& w : r.worlds) {
        FUZZ_CHECK(w.size() == static_cast<std::size_t>(StarRecord::kLevelsPerWorld), "a world of the wrong size");
        for (const std::string& e : w) {
            int v = 0;
            FUZZ_CHECK(StarRecord::entryValue(e, v), "an invalid entry after repair");
        }
    }
    const std::string built = StarRecord::build(r.worlds[0], r.worlds[1], r.worlds[2]);
    const StarRecord::Read again = StarRecord::read(built);
    FUZZ_CHECK(again.repairs.empty(), "a repaired record needs repairs again");
    FUZZ_CHECK(again.worlds == r.worlds, "a repaired record reads back differently");
    if (r.repairs.empty()) FUZZ_CHECK(built == text, "a valid record is not its own text");
    return 0;
}
