// The "AllLevels" text form: the fresh record, building and reading back, what counts as a star entry,
// and the repair of broken records (what is kept, how unreadable and missing levels are decided).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "progress/StarRecord.h"

namespace gh {
namespace {

using World = StarRecord::World;

// A world whose first entries are `head` and whose other entries up to 60 are "-1".
World world(std::initializer_list<const char*> head) {
    // Takes the listed entries first; the resize then fills up with "-1", so {"3", "0"} gives 3, 0
    // and 58 locked levels. A list longer than kLevelsPerWorld would be cut by the same call.
    World w(head.begin(), head.end());
    w.resize(StarRecord::kLevelsPerWorld, "-1");
    return w;
}

// Puts the separator before each item but the first, so {"a", "b"} with "!" gives "a!b", and an
// empty list gives an empty string.
std::string join(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
    return out;
}

// One world in its text form: 60 entries with "!" between them. The tests put "%" between such
// parts themselves.
std::string part(std::initializer_list<const char*> head) { return join(world(head), "!"); }

// The expected text is put together by hand here, so a mistake in join() or part() could not hide
// a wrong fresh record.
TEST(StarRecordTest, AFreshRecordOpensTheFirstLevelOfEachWorldAndLocksTheRest) {
    std::string oneWorld = "0";
    // The open first level and these 59 locked ones make up the 60 entries of a world.
    for (int i = 0; i < 59; ++i) oneWorld += "!-1";
    EXPECT_EQ(StarRecord::initial(), oneWorld + "%" + oneWorld + "%" + oneWorld);
    EXPECT_EQ(StarRecord::initialWorld(), world({"0"}));
}

// The three worlds start differently, so a swapped or doubled part would show both in the text and
// after reading it back. Empty repairs mean that read() found nothing to change.
TEST(StarRecordTest, EachWorldHasItsOwnPartInOrder) {
    const World w1 = world({"3", "2", "0"});
    const World w2 = world({"1", "0"});
    const World w3 = world({"0"});
    const std::string text = StarRecord::build(w1, w2, w3);
    EXPECT_EQ(text, part({"3", "2", "0"}) + "%" + part({"1", "0"}) + "%" + part({"0"}));

    const StarRecord::Read r = StarRecord::read(text);
    EXPECT_EQ(r.repairs, "");
    EXPECT_EQ(r.worlds[0], w1);
    EXPECT_EQ(r.worlds[1], w2);
    EXPECT_EQ(r.worlds[2], w3);
}

// Space around the number, one plus sign and leading zeros are accepted. A fraction, trailing
// letters, a second sign or a value outside the range is refused. What the output holds after a
// refusal is left open, since it is compared only for valid entries.
TEST(StarRecordTest, AStarEntryIsAWholeNumberFromMinusOneToThree) {
    struct Case {
        const char* text;
        bool valid;
        int value;
    };
    for (const Case& c : std::initializer_list<Case>{{"-1", true, -1},
                                                     {"0", true, 0},
                                                     {"3", true, 3},
                                                     {" 2\n", true, 2},
                                                     {"+1", true, 1},
                                                     {"02", true, 2},
                                                     {"4", false, 0},
                                                     {"-2", false, 0},
                                                     {"", false, 0},
                                                     {" ", false, 0},
                                                     {"1.0", false, 0},
                                                     {"2x", false, 0},
                                                     {"+-1", false, 0},
                                                     {"--1", false, 0},
                                                     {"++1", false, 0},
                                                     {"three", false, 0},
                                                     {"99999999999", false, 0}}) {
        SCOPED_TRACE(c.text);
        // 42 lies outside the valid range, so a call that returns true without writing the value
        // fails the comparison below.
        int v = 42;
        EXPECT_EQ(StarRecord::entryValue(c.text, v), c.valid);
        if (c.valid) {
            EXPECT_EQ(v, c.value);
        }
    }
}

// Each case damages the record in one way and gives the three worlds expected after the repair.
// Missing or empty worlds come back as fresh ones, while surplus parts and entries are dropped and
// quoted in the repairs.
TEST(StarRecordTest, ABrokenRecordKeepsEveryEntryItCanRead) {
    const std::string w1 = part({"3", "2", "1", "0"});
    const std::string w2 = part({"1", "0"});
    const std::string w3 = part({"0"});
    World w1Cut = world({"3", "2", "1", "0"});

    struct Case {
        const char* name;
        std::string text;
        World world1, world2, world3;
        // Only this fragment is looked for in the repairs, so the rest of the message may change
        // without failing the test.
        const char* repairMentions;
    };
    // 57 entries of "2" and a last "1" make 58, two short of a full world. The repair has to
    // decide levels 59 and 60 by itself.
    const std::string fiftyEight = join(std::vector<std::string>(57, "2"), "!") + "!1";
    World fiftyEightRead(57, "2");
    fiftyEightRead.push_back("1");
    fiftyEightRead.push_back("0");   // the level after a won one is open
    fiftyEightRead.push_back("-1");
    // One entry more than a world holds: the first 60 are kept, and the last "1" has to be named
    // as dropped.
    const std::string sixtyOne = join(std::vector<std::string>(61, "1"), "!");

    for (const Case& c : std::initializer_list<Case>{
             {"two world parts", w1 + "%" + w2, world({"3", "2", "1", "0"}), world({"1", "0"}), world({"0"}),
              "world 3: missing"},
             {"one world part", w1, world({"3", "2", "1", "0"}), world({"0"}), world({"0"}), "world 2: missing"},
             {"four world parts", w1 + "%" + w2 + "%" + w3 + "%3!3", world({"3", "2", "1", "0"}), world({"1", "0"}),
              world({"0"}), "'3!3'"},
             {"a short world", w1 + "%" + fiftyEight + "%" + w3, world({"3", "2", "1", "0"}), fiftyEightRead,
              world({"0"}), "world 2: 58 entries instead of 60"},
             {"a long world", sixtyOne + "%" + w2 + "%" + w3, World(60, "1"), world({"1", "0"}), world({"0"}),
              "61 entries instead of 60, dropped after level 60: '1'"},
             {"an empty record", "", world({"0"}), world({"0"}), world({"0"}), "world 1: empty"},
             {"empty worlds", "%%", world({"0"}), world({"0"}), world({"0"}), "world 3: empty"},
             {"padding with spaces and signs", part({" 3", "+2", "0"}) + "%" + w2 + "%" + w3,
              world({"3", "2", "0"}), world({"1", "0"}), world({"0"}), "' 3' written as '3'"},
             {"a locked first level", part({"-1"}) + "%" + w2 + "%" + w3, world({"0"}), world({"1", "0"}), world({"0"}),
              "world 1, level 1: locked"},
         }) {
        SCOPED_TRACE(c.name);
        const StarRecord::Read r = StarRecord::read(c.text);
        EXPECT_EQ(r.worlds[0], c.world1);
        EXPECT_EQ(r.worlds[1], c.world2);
        EXPECT_EQ(r.worlds[2], c.world3);
        EXPECT_NE(r.repairs.find(c.repairMentions), std::string::npos) << r.repairs;
        // What comes out is a record that reads back as it is.
        EXPECT_EQ(StarRecord::read(StarRecord::build(r.worlds[0], r.worlds[1], r.worlds[2])).repairs, "");
    }
}

// An entry that cannot be read is open when the player must have reached that level, locked otherwise.
TEST(StarRecordTest, AnUnreadableEntryIsOpenOnlyWhenThePlayerReachedIt) {
    // Only world 1 is damaged in these cases; head holds its first entries, and expected is the
    // whole world after the repair.
    struct Case {
        const char* name;
        std::initializer_list<const char*> head;
        World expected;
    };
    // Both neighbours count. In 3, 0, 5, -1, 2, 0 the unreadable level 3 follows an unwon level,
    // but level 5 has two stars, so it opens; the readable "-1" at level 4 stays. In 2, x, y, -1
    // only x opens, because it follows a win and y then follows an unwon level. With a won level 4
    // behind them, as in 2, x, y, 1, both open.
    for (const Case& c : std::initializer_list<Case>{
             {"first level", {"x"}, world({"0"})},
             {"after a won level", {"3", "2", "?"}, world({"3", "2", "0"})},
             {"after an open, unwon level", {"3", "0", "?"}, world({"3", "0", "-1"})},
             {"before an open level", {"3", "0", "5", "-1", "2", "0"}, world({"3", "0", "0", "-1", "2", "0"})},
             {"several in a row after a win", {"2", "x", "y", "-1"}, world({"2", "0", "-1", "-1"})},
             {"several in a row before a win", {"2", "x", "y", "1", "0"}, world({"2", "0", "0", "1", "0"})},
             {"a star count too high", {"3", "4"}, world({"3", "0"})},
         }) {
        SCOPED_TRACE(c.name);
        // Worlds 2 and 3 are in order, so the repair message looked for below can only come from
        // world 1.
        const std::string text = part(c.head) + "%" + part({"0"}) + "%" + part({"0"});
        const StarRecord::Read r = StarRecord::read(text);
        EXPECT_EQ(r.worlds[0], c.expected);
        EXPECT_NE(r.repairs.find("is not a star entry"), std::string::npos) << r.repairs;
    }
}

// With nothing readable, level 1 opens as the first level, and the others lock because no win
// stands before or after them. Five entries are named one by one and the remaining 60 - 5 = 55 are
// only counted, which keeps the message short.
TEST(StarRecordTest, AWorldFullOfGarbageNamesTheFirstFewAndCountsTheRest) {
    const std::string garbage = join(std::vector<std::string>(60, "zz"), "!");
    const StarRecord::Read r = StarRecord::read(garbage + "%" + part({"0"}) + "%" + part({"0"}));
    EXPECT_EQ(r.worlds[0], world({"0"}));
    EXPECT_NE(r.repairs.find("world 1, level 5: 'zz'"), std::string::npos) << r.repairs;
    EXPECT_EQ(r.repairs.find("world 1, level 6: 'zz'"), std::string::npos) << r.repairs;
    EXPECT_NE(r.repairs.find("55 more entries"), std::string::npos) << r.repairs;
}

}  // namespace
}  // namespace gh
