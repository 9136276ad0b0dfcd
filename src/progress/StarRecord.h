#pragma once
// StarRecord: the text form of the per-level star record kept under the preference key "AllLevels".
//
// Format: the three world parts in the order world 1, world 2, world 3, joined by "%"; each world part
// is the 60 star entries of that world in level order, joined by "!"; no separator before the first
// or after the last item. A star entry is "-1" (locked), "0" (open, not won or won without a star) or
// "1".."3" (best stars). A fresh record opens the first level of every world and locks the rest.
//
// Reading never fails: a text that is not a valid record is repaired into one that keeps every entry
// that can be read, and the repair is described so the caller can report it:
//   - a missing world part (fewer than three) starts that world afresh; parts after the third are
//     dropped (the description quotes them, so no star vanishes without a trace);
//   - a world part with fewer than 60 entries is padded, one with more is cut at 60;
//   - an entry is read when it is a decimal integer from -1 to 3 (surrounding white space and a "+"
//     sign allowed; it is written back plainly);
//   - an entry that cannot be read, and each padded entry, becomes "0" when the player must have
//     reached that level (it is the first one, the level before it was won, or a later level is
//     open) and "-1" otherwise — the same rule that opens a level when the one before is won;
//   - the first level of a world is never locked: a "-1" there becomes "0".
//
// Plain functions over texts; no state, no logging.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class StarRecord {
public:
    static constexpr int kWorlds = 3;
    static constexpr int kLevelsPerWorld = 60;
    static constexpr char kWorldSeparator = '%';
    static constexpr char kEntrySeparator = '!';

    using World = std::vector<std::string>;  // star entries, index = level number - 1

    struct Read {
        std::array<World, kWorlds> worlds;  // [0] world 1, [1] world 2, [2] world 3; 60 valid entries each
        // Empty when the text was a valid record as it stands; otherwise what was repaired, as one
        // line ("world 2: 58 entries instead of 60; world 1, level 7: 'x' is not a star entry").
        std::string repairs;
    };

    // "0" followed by 59 × "-1": the first level open, the others locked.
    static World initialWorld();
    // The record of a fresh install: initialWorld() for all three worlds.
    static std::string initial();

    // The record text of the three worlds, each list written as it is (no checks).
    static std::string build(const World& world1, const World& world2, const World& world3);
    // One world part: the entries joined by "!".
    static std::string joinWorld(const World& world);

    // Splits and repairs `text` as described above.
    static Read read(std::string_view text);

    // The star count of a valid entry ("-1".."3" → -1..3); false for anything else.
    static bool entryValue(std::string_view entry, int& value);
};

}  // namespace gh
