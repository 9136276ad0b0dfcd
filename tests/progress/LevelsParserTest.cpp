// The level table reader: the shipped table, document order, names not positions, numbers and texts,
// the per-world texts, repeated reads, lookups outside the table and broken files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Binder.h"
#include "platform/core/Log.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelComponents.h"
#include "progress/LevelsParser.h"
#include "progress/ProgressComponents.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// Runs the reader inside a small engine and checks two outputs: the class-wide list it fills and
// the error lines it logs. A test usually writes a levels file into a temporary overlay directory,
// calls startReader to load this one-object scene and step a frame, then inspects
// LevelsParser::ListOfLevels or looks entries up by level. The list belongs to the class and not
// to the scene, so a second start in the same engine appends to it. Tests that loop over separate
// files therefore call restart before each case, and a file must be written before the start that
// should read it.
constexpr const char* kReaderScene = R"(<scene name="Reader"><object name="Tables"><LevelsParser/></object></scene>)";

// One level element with all eight children; `extra` goes inside the element, after them.
std::string level(int number, const std::string& goal, const std::string& item = "0",
                  const std::string& extra = "") {
    // The whole element is built without a newline, so a level takes one line of the file when
    // goal and item contain none. The line numbers in the expected error texts depend on that.
    return "<level number=\"" + std::to_string(number) + "\"><goal>" + goal + "</goal><unlockedItem>" + item +
           "</unlockedItem><unlockedTitleWorld1/><unlockedMessageWorld1/><unlockedTitleWorld2/>"
           "<unlockedMessageWorld2/><unlockedTitleWorld3/><unlockedMessageWorld3/>" +
           extra + "</level>";
}

// Each test gets a fresh fixture with its own overlay directory and engine. With no file written
// to the overlay, the reader sees the shipped table from the data directory.
class LevelsParserTest : public ::testing::Test {
protected:
    // The component types are registered before the engine is built, because the scene text refers
    // to LevelsParser by name and loading it needs that name to be known.
    LevelsParserTest() {
        registerLevelComponents();
        registerProgressComponents();
        overlay_ = test::makeTempDir("levels-overlay");
        engine_ = std::make_unique<test::TestEngine>(GH_SOURCE_DIR "/data", overlay_);
    }
    ~LevelsParserTest() override {
        // The engine goes first because it was given the overlay path. Left to member destruction,
        // it would outlive the directory removed below.
        engine_.reset();
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // matters in a destructor, where an escaping exception ends the process.
        std::filesystem::remove_all(overlay_, ec);
    }

    // Lays a levels file over the shipped one; an empty text makes the resource missing.
    void writeLevels(const std::string& text) {
        // Succeeds without complaint when the directory is already there, so a test may write
        // several files in turn.
        std::filesystem::create_directories(overlay_ / "Levels");
        // Binary mode keeps each newline as the single byte written. Opening the stream truncates
        // an earlier file, and the temporary stream closes at the end of this statement, so the
        // text is on disk before a reader starts.
        std::ofstream(overlay_ / "Levels" / "Levels.xml", std::ios::binary) << text;
    }
    void writeTable(const std::string& levels) { writeLevels("<xml>\n" + levels + "\n</xml>\n"); }

    // Starts a scene carrying a LevelsParser; its start reads the table. Returns the errors logged.
    std::vector<std::string> startReader() {
        // The cursor is taken before the load, so lines logged by an earlier start or by the test
        // itself are left out of the result.
        std::int64_t cursor = logger().nextIndex();
        engine_->load(kReaderScene);
        // Loading alone is not relied on: one frame is stepped so that the component's start has
        // run before the errors are collected.
        engine_->frames(1);
        return errorsSince(cursor);
    }
    static std::vector<std::string> errorsSince(std::int64_t cursor) {
        std::vector<std::string> out;
        // Only lines of Error level are kept, so the exact comparisons in the tests are not
        // disturbed by other log output.
        for (const auto& l : logger().linesSince(cursor))
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }

    // A new process: a fresh engine with every class-wide field back at its default.
    void restart() {
        // The old engine is destroyed before the new one is built. A plain assignment would
        // construct the new engine first and leave two alive for a moment. The overlay directory
        // is kept, so files already written still apply.
        engine_.reset();
        engine_ = std::make_unique<test::TestEngine>(GH_SOURCE_DIR "/data", overlay_);
    }

    std::filesystem::path overlay_;
    std::unique_ptr<test::TestEngine> engine_;
};

// ---- the shipped table ----

// The goals themselves are balance data: the balance sweep's test (tests/scenarios) holds them to
// what modelled players reach. Here: sixty entries in order, each with a goal a level can pay.
TEST_F(LevelsParserTest, ShippedTableHasSixtyLevelsInOrderWithGoals) {
    // No errors also means that the reader's own check for 60 levels passed, since a shorter table
    // logs a complaint.
    EXPECT_TRUE(startReader().empty());
    ASSERT_EQ(LevelsParser::ListOfLevels.size(), 60u);
    for (int n = 1; n <= 60; ++n) {
        auto entry = LevelsParser::levelEntry(n);
        ASSERT_TRUE(entry) << n;
        // levelEntry looks up by position counted from 1, while levelNumber comes from the file.
        // Their equality shows that the shipped document is in order.
        EXPECT_EQ(entry->levelNumber, n);
        EXPECT_GT(entry->levelGoal, 0) << "level " << n;
    }
}

TEST_F(LevelsParserTest, ShippedTableUnlocksEachNewItemOnceWithReadableTexts) {
    startReader();
    // Level → unlocked item k, in the order the items arrive over the career.
    const std::map<int, int> unlocks = {{6, 1},   {8, 2},   {10, 3},  {11, 4},  {14, 5},  {18, 6},
                                        {21, 7},  {22, 8},  {26, 9},  {30, 10}, {32, 11}, {34, 12},
                                        {38, 13}, {42, 14}, {46, 15}, {48, 16}, {50, 17}, {54, 18}};
    // The empty test comes first because front and back need at least one character. Only spaces
    // at the ends and newlines anywhere are refused.
    auto trimmed = [](const std::string& s) {
        return s.empty() || (s.front() != ' ' && s.back() != ' ' && s.find('\n') == std::string::npos);
    };
    for (int n = 1; n <= 60; ++n) {
        LevelStruct e = *LevelsParser::levelEntry(n);
        auto it = unlocks.find(n);
        // A level absent from the map must unlock nothing, which the table writes as item 0. An
        // extra unlock therefore fails here just as a missing one does.
        EXPECT_EQ(e.levelUnlockedItem, it == unlocks.end() ? 0 : it->second) << "level " << n;
        // The third world is numbered 0, and its lookups return the World3 texts.
        for (int world : {1, 2, 0}) {
            const std::string& title = LevelsParser::unlockedTitle(e, world);
            const std::string& message = LevelsParser::unlockedMessage(e, world);
            // The comparison works both ways: a level with an unlock must have a title, and a
            // level without one must not. The next check does the same for messages.
            EXPECT_EQ(title.empty(), e.levelUnlockedItem == 0) << "level " << n << " world " << world;
            EXPECT_EQ(message.empty(), e.levelUnlockedItem == 0) << "level " << n << " world " << world;
            // size counts bytes, so a character outside ASCII uses up more than one of the 20, or
            // of the 125 for messages.
            EXPECT_LE(title.size(), 20u) << title;
            EXPECT_LE(message.size(), 125u) << message;
            EXPECT_TRUE(trimmed(title) && trimmed(message)) << "level " << n << " world " << world;
        }
    }
}

// ---- reading ----

TEST_F(LevelsParserTest, EntriesFollowDocumentOrderWhateverTheirNumbers) {
    // The numbers run 3, 1, 2, so a lookup by number and a lookup by position give different
    // answers: levelEntry(1) has to return the element numbered 3 with goal 30.
    writeTable(level(3, "30") + level(1, "10") + level(2, "20"));
    startReader();
    ASSERT_EQ(LevelsParser::ListOfLevels.size(), 3u);
    EXPECT_EQ(LevelsParser::levelEntry(1)->levelNumber, 3);
    EXPECT_EQ(LevelsParser::levelEntry(1)->levelGoal, 30);
    EXPECT_EQ(LevelsParser::levelEntry(2)->levelGoal, 10);
    EXPECT_EQ(LevelsParser::levelEntry(3)->levelGoal, 20);
}

TEST_F(LevelsParserTest, ChildrenAreFoundByNameAndTheFirstOfANameCounts) {
    // The children are in reverse of the usual order, with a second goal of 99 and a second
    // first-world title after the ones that count. The unknown attribute and the note element must
    // be passed over without an error.
    writeTable(
        "<level hint=\"ignored\" number=\"4\">"
        "  <unlockedMessageWorld3>m3</unlockedMessageWorld3><unlockedTitleWorld3>t3</unlockedTitleWorld3>"
        "  <note>not read</note><!-- a comment -->"
        "  <unlockedMessageWorld2>m2</unlockedMessageWorld2><unlockedTitleWorld2>t2</unlockedTitleWorld2>"
        "  <unlockedMessageWorld1>m1</unlockedMessageWorld1><unlockedTitleWorld1>t1</unlockedTitleWorld1>"
        "  <unlockedItem>5</unlockedItem><goal>44</goal><goal>99</goal><unlockedTitleWorld1>second</unlockedTitleWorld1>"
        "</level>");
    EXPECT_EQ(startReader(), std::vector<std::string>{"Levels/Levels.xml:1: only 1 level; a world needs 60"});
    // The fields are filled in declaration order: number, goal, unlocked item, then a title and
    // message pair for each world from 1 to 3.
    LevelStruct expected{4, 44, 5, "t1", "m1", "t2", "m2", "t3", "m3"};
    ASSERT_EQ(LevelsParser::ListOfLevels.size(), 1u);
    EXPECT_EQ(LevelsParser::ListOfLevels[0], expected);
}

TEST_F(LevelsParserTest, TextsAreTheWholeContentUnchanged) {
    struct Case {
        const char* element;  // the unlockedTitleWorld1 element as written
        const char* text;
    };
    // Text is gathered from the whole subtree in order and nothing is trimmed. In the Fries case
    // the single space between the two inline elements is a text node of its own; a parser that
    // dropped blank nodes would give "New Friesnow!". The case of three spaces checks the same for
    // an element holding nothing else.
    const Case cases[] = {
        {"<unlockedTitleWorld1/>", ""},
        {"<unlockedTitleWorld1></unlockedTitleWorld1>", ""},
        {"<unlockedTitleWorld1>  spaced out  </unlockedTitleWorld1>", "  spaced out  "},
        {"<unlockedTitleWorld1>   </unlockedTitleWorld1>", "   "},
        {"<unlockedTitleWorld1>New <b>Fries</b> <i>now</i>!</unlockedTitleWorld1>", "New Fries now!"},
        {"<unlockedTitleWorld1>Salt &amp; pepper &lt;3</unlockedTitleWorld1>", "Salt & pepper <3"},
        {"<unlockedTitleWorld1><![CDATA[<raw>]]> tail</unlockedTitleWorld1>", "<raw> tail"},
        {"<unlockedTitleWorld1>a<!-- not text -->b</unlockedTitleWorld1>", "ab"},
        {"<unlockedTitleWorld1>two\nlines</unlockedTitleWorld1>", "two\nlines"},
    };
    for (const Case& c : cases) {
        // Without a new engine each start would append its level to the last, and the size check
        // of 1 would fail from the second case on.
        restart();
        writeTable(std::string("<level number=\"1\"><goal>1</goal><unlockedItem>0</unlockedItem>") + c.element +
                   "<unlockedMessageWorld1/><unlockedTitleWorld2/><unlockedMessageWorld2/><unlockedTitleWorld3/>"
                   "<unlockedMessageWorld3/></level>");
        startReader();
        ASSERT_EQ(LevelsParser::ListOfLevels.size(), 1u) << c.element;
        EXPECT_EQ(LevelsParser::ListOfLevels[0].levelUnlockedTitleWorld1, c.text) << c.element;
    }
}

TEST_F(LevelsParserTest, WholeNumbersTakeSpaceAndOneSign) {
    struct Case {
        const char* goal;
        bool reads;
        int value;
    };
    // Leading zeros stay decimal, so 007 is 7. The values 2147483648 and -2147483649 lie one step
    // beyond a 32-bit int on either side and must be refused rather than wrapped; the twenty-digit
    // value does the same for a wider integer.
    const Case cases[] = {
        {"12", true, 12},
        {"  12  ", true, 12},
        {"\n\t12\n", true, 12},
        {"+12", true, 12},
        {"007", true, 7},
        {" +1000000 ", true, 1000000},
        {"", false, 0},
        {"   ", false, 0},
        {"12x", false, 0},
        {"1 2", false, 0},
        {"1.0", false, 0},
        {"+-1", false, 0},
        {"--1", false, 0},
        {"0x10", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        restart();
        writeTable(level(1, c.goal));
        auto errors = startReader();
        if (c.reads) {
            ASSERT_EQ(LevelsParser::ListOfLevels.size(), 1u) << c.goal;
            EXPECT_EQ(LevelsParser::ListOfLevels[0].levelGoal, c.value) << c.goal;
            // A one-level table is short: that is the only complaint.
            EXPECT_EQ(errors, std::vector<std::string>{"Levels/Levels.xml:1: only 1 level; a world needs 60"});
        } else {
            // A goal that is not a number ends the read before its level is added, so not even a
            // partly filled entry remains.
            EXPECT_TRUE(LevelsParser::ListOfLevels.empty()) << c.goal;
            // The message quotes the text as written, blanks included, so the case of three spaces
            // expects three spaces between the quotes. The vector holds one line: a read that
            // stops early does not also complain that the table is short.
            EXPECT_EQ(errors, std::vector<std::string>{"Levels/Levels.xml:2: level element 1: <goal> \"" +
                                                       std::string(c.goal) +
                                                       "\" is not a whole number; reading stops here with 0 levels read"});
        }
    }
}

TEST_F(LevelsParserTest, NumbersOutsideTheirRangeAreLoggedAndTheLevelKeepsASafeValue) {
    // A goal of 0 or less would win a level with nothing served, a huge one overflow the score
    // comparisons; an item outside the unlock pictures would index before them. The level stays, with
    // the nearest goal and nothing unlocked, and the next levels are read as usual.
    struct Case {
        const char* goal;
        const char* item;
        int keptGoal, keptItem;
        std::vector<std::string> errors;
    };
    const std::string at = "Levels/Levels.xml:2: level element 1: ";
    // The two numbers are corrected differently. A goal moves to the nearest bound, so 1000001
    // becomes 1000000 and -5 becomes 1, but an item out of range becomes 0, so 100 does not turn
    // into 99. When both are wrong, the goal's error comes first. The last row sits on the bounds
    // 1 and 99 and logs nothing.
    const Case cases[] = {
        {"0", "0", 1, 0, {at + "<goal> 0 is outside 1..1000000, read as 1"}},
        {"-5", "3", 1, 3, {at + "<goal> -5 is outside 1..1000000, read as 1"}},
        {"-214748365", "0", 1, 0, {at + "<goal> -214748365 is outside 1..1000000, read as 1"}},
        {"-2147483648", "0", 1, 0, {at + "<goal> -2147483648 is outside 1..1000000, read as 1"}},
        {"2147483647", "0", 1000000, 0, {at + "<goal> 2147483647 is outside 1..1000000, read as 1000000"}},
        {"1000001", "0", 1000000, 0, {at + "<goal> 1000001 is outside 1..1000000, read as 1000000"}},
        {"100", "-2147483648", 100, 0, {at + "<unlockedItem> -2147483648 is outside 0..99, read as 0"}},
        {"100", "-1", 100, 0, {at + "<unlockedItem> -1 is outside 0..99, read as 0"}},
        {"100", "2147483647", 100, 0, {at + "<unlockedItem> 2147483647 is outside 0..99, read as 0"}},
        {"-1", "100", 1, 0,
         {at + "<goal> -1 is outside 1..1000000, read as 1", at + "<unlockedItem> 100 is outside 0..99, read as 0"}},
        {"1", "99", 1, 99, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.goal) + " / " + c.item);
        restart();
        // The second level is valid and follows a possibly corrected one, which shows that a range
        // error, unlike text that is not a number, lets the read go on.
        writeTable(level(1, c.goal, c.item) + "\n" + level(2, "120", "4"));
        std::vector<std::string> expected = c.errors;
        // The complaint about the length comes after the errors of the single levels, and the
        // comparison below depends on that order.
        expected.push_back("Levels/Levels.xml:1: only 2 levels; a world needs 60");
        EXPECT_EQ(startReader(), expected);
        ASSERT_EQ(LevelsParser::ListOfLevels.size(), 2u);
        EXPECT_EQ(LevelsParser::ListOfLevels[0].levelGoal, c.keptGoal);
        EXPECT_EQ(LevelsParser::ListOfLevels[0].levelUnlockedItem, c.keptItem);
        EXPECT_EQ(LevelsParser::ListOfLevels[1].levelGoal, 120);
        EXPECT_EQ(LevelsParser::ListOfLevels[1].levelUnlockedItem, 4);
    }
}

TEST_F(LevelsParserTest, NumberAttributeAndUnlockedItemReadTheSameWay) {
    // The number attribute accepts blanks and a sign like the element texts do. Unlike the goal it
    // is not moved into a range: -7 is kept as it is.
    writeTable("<level number=\" -7 \"><goal>1</goal><unlockedItem> +3 </unlockedItem><unlockedTitleWorld1/>"
               "<unlockedMessageWorld1/><unlockedTitleWorld2/><unlockedMessageWorld2/><unlockedTitleWorld3/>"
               "<unlockedMessageWorld3/></level>");
    startReader();
    ASSERT_EQ(LevelsParser::ListOfLevels.size(), 1u);
    EXPECT_EQ(LevelsParser::ListOfLevels[0].levelNumber, -7);
    EXPECT_EQ(LevelsParser::ListOfLevels[0].levelUnlockedItem, 3);
}

// ---- lookups ----

TEST_F(LevelsParserTest, EveryWorldReadsTheSameEntryWithItsOwnTexts) {
    std::string levels;
    for (int n = 1; n <= 7; ++n) {
        std::string w = std::to_string(n);
        // Each text carries its world and level, such as T2-7, so a lookup that picks the wrong
        // entry or the wrong world shows up in the failure message. Only level 7 unlocks an item.
        levels += "<level number=\"" + w + "\"><goal>" + std::to_string(10 * n) + "</goal><unlockedItem>" +
                  (n == 7 ? "3" : "0") + "</unlockedItem><unlockedTitleWorld1>T1-" + w +
                  "</unlockedTitleWorld1><unlockedMessageWorld1>M1-" + w +
                  "</unlockedMessageWorld1><unlockedTitleWorld2>T2-" + w +
                  "</unlockedTitleWorld2><unlockedMessageWorld2>M2-" + w +
                  "</unlockedMessageWorld2><unlockedTitleWorld3>T3-" + w +
                  "</unlockedTitleWorld3><unlockedMessageWorld3>M3-" + w + "</unlockedMessageWorld3></level>\n";
    }
    writeTable(levels);
    startReader();
    GlobalVariables::currentLevel = 7;
    struct Case {
        int world;
        const char* title;
        const char* message;
    };
    // World 0 is paired with the T3 and M3 texts, the numbering used for the third world.
    for (const Case& c : {Case{1, "T1-7", "M1-7"}, Case{2, "T2-7", "M2-7"}, Case{0, "T3-7", "M3-7"}}) {
        GlobalVariables::numberOfWorldSelected = c.world;
        auto entry = LevelsParser::currentLevelEntry();
        ASSERT_TRUE(entry);
        // Level 7 is index 6 of the list. The selected world changes the texts chosen, not the
        // entry or its goal.
        EXPECT_EQ(*entry, LevelsParser::ListOfLevels[6]);
        EXPECT_EQ(entry->levelGoal, 70);
        EXPECT_EQ(entry->levelUnlockedItem, 3);
        EXPECT_EQ(LevelsParser::unlockedTitle(*entry, GlobalVariables::numberOfWorldSelected), c.title);
        EXPECT_EQ(LevelsParser::unlockedMessage(*entry, GlobalVariables::numberOfWorldSelected), c.message);
    }
    GlobalVariables::currentLevel = 1;
    EXPECT_EQ(LevelsParser::currentLevelEntry()->levelUnlockedItem, 0);
}

TEST_F(LevelsParserTest, AWorldNumberOutsideTheThreeHasNoTexts) {
    // The entry is built by hand because the text lookups take it as an argument and need no table
    // to have been read.
    LevelStruct e{1, 10, 2, "t1", "m1", "t2", "m2", "t3", "m3"};
    // 3 is among the bad values because the third world goes by the number 0, although its fields
    // end in World3.
    for (int world : {3, -1, 7}) {
        std::int64_t cursor = logger().nextIndex();
        EXPECT_EQ(LevelsParser::unlockedTitle(e, world), "");
        EXPECT_EQ(LevelsParser::unlockedMessage(e, world), "");
        std::string line = "LevelsParser: no world " + std::to_string(world) + " (worlds are 1, 2 and 0)";
        // Title and message lookups each log their own line, so two identical lines are expected
        // for one world number.
        EXPECT_EQ(errorsSince(cursor), (std::vector<std::string>{line, line}));
    }
}

TEST_F(LevelsParserTest, ASecondStartAppendsACopyAndLookupsKeepTheFirst) {
    startReader();
    // A copy is needed here, since the next start changes the class-wide list.
    std::vector<LevelStruct> first = LevelsParser::ListOfLevels;
    ASSERT_EQ(first.size(), 60u);
    // The second read is also silent: the check for 60 levels concerns the table being read, not
    // the 120 entries then in the list.
    EXPECT_TRUE(startReader().empty());
    ASSERT_EQ(LevelsParser::ListOfLevels.size(), 120u);
    for (int n = 1; n <= 60; ++n) EXPECT_EQ(*LevelsParser::levelEntry(n), first[static_cast<std::size_t>(n - 1)]);
    EXPECT_EQ(LevelsParser::ListOfLevels[60], first[0]);
    // The copy is never addressed: level 61 is not level 1 again.
    EXPECT_FALSE(LevelsParser::levelEntry(61));
}

TEST_F(LevelsParserTest, AShortTableReadTwiceDoesNotWrap) {
    writeTable(level(1, "10") + level(2, "20"));
    startReader();
    startReader();
    // Two reads of two levels leave four entries, yet level 3 has none: lookups stop at the length
    // of the first read, even though index 2 of the list is filled.
    ASSERT_EQ(LevelsParser::ListOfLevels.size(), 4u);
    EXPECT_EQ(LevelsParser::levelEntry(2)->levelGoal, 20);
    EXPECT_FALSE(LevelsParser::levelEntry(3));
}

TEST_F(LevelsParserTest, ALookupOutsideTheTableIsEmptyAndLoggedOncePerLevel) {
    startReader();
    // 0 and 61 are the nearest values outside 1 to 60; -1 and 1000 lie further out.
    for (int n : {0, -1, 61, 1000}) {
        std::int64_t cursor = logger().nextIndex();
        EXPECT_FALSE(LevelsParser::levelEntry(n)) << n;
        // The repeated lookup is deliberate: both calls return nothing, but a single error is
        // expected for the pair.
        EXPECT_FALSE(LevelsParser::levelEntry(n)) << n;
        EXPECT_EQ(errorsSince(cursor), std::vector<std::string>{"Levels/Levels: no level " + std::to_string(n) +
                                                                " in the level table (60 levels)"});
    }
    GlobalVariables::currentLevel = 0;  // nothing chosen yet
    EXPECT_FALSE(LevelsParser::currentLevelEntry());
}

TEST_F(LevelsParserTest, BeforeAnyReadNoLevelHasAnEntry) {
    // The engine exists but no scene has been loaded, so the list is still empty and the message
    // reports 0 levels.
    std::int64_t cursor = logger().nextIndex();
    EXPECT_FALSE(LevelsParser::levelEntry(1));
    EXPECT_EQ(errorsSince(cursor), std::vector<std::string>{"Levels/Levels: no level 1 in the level table (0 levels)"});
}

// ---- broken files ----

TEST_F(LevelsParserTest, BrokenFilesLogOneErrorAndKeepWhatCameBefore) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t kept;
        std::string error;
    };
    const std::string good = level(1, "10") + "\n" + level(2, "20") + "\n";
    const Case cases[] = {
        {"missing", "", 0, "Levels/Levels: the level table is missing; no levels read"},
        {"tags do not match", "<xml>\n" + level(1, "10") + "\n<level>\n</xml>\n", 0,
         "Levels/Levels.xml:4: not an XML document (Start-end tags mismatch); no levels read"},
        {"no document element", "just words\n", 0,
         "Levels/Levels.xml:2: not an XML document (No document element found); no levels read"},
        {"another document element", "<!-- levels -->\n<levels>\n" + good + "</levels>\n", 0,
         "Levels/Levels.xml:2: the document element is <levels>, not <xml>; no levels read"},
        {"no levels", "<?xml version=\"1.0\"?>\n<xml>\n</xml>\n", 0,
         "Levels/Levels.xml:2: no <level> elements under <xml>; no levels read"},
        {"no number", "<xml>\n" + good + "<level><goal>30</goal><unlockedItem>0</unlockedItem></level>\n" +
         level(4, "40") + "\n</xml>", 2,
         "Levels/Levels.xml:4: level element 3: no \"number\" attribute; reading stops here with 2 levels read"},
        {"bad number", "<xml>\n" + good + "<level number=\"three\"><goal>1</goal></level>\n</xml>", 2,
         "Levels/Levels.xml:4: level element 3: number \"three\" is not a whole number; reading stops here with 2 "
         "levels read"},
        {"child missing", "<xml>\n" + good + "<level number=\"3\"><goal>30</goal><unlockedItem>0</unlockedItem>\n"
         "<unlockedTitleWorld1/><unlockedMessageWorld1/><unlockedTitleWorld2/><unlockedMessageWorld2/>\n"
         "<unlockedMessageWorld3/></level>\n" + level(4, "40") + "\n</xml>", 2,
         "Levels/Levels.xml:4: level element 3: no <unlockedTitleWorld3> element; reading stops here with 2 levels "
         "read"},
        {"bad unlocked item", "<xml>\n" + good + "<level number=\"3\">\n  <goal>30</goal>\n  <unlockedItem>two"
         "</unlockedItem>\n</level>\n</xml>", 2,
         "Levels/Levels.xml:6: level element 3: <unlockedItem> \"two\" is not a whole number; reading stops here "
         "with 2 levels read"},
        {"short", "<xml>\n" + good + "</xml>\n", 2, "Levels/Levels.xml:1: only 2 levels; a world needs 60"},
    };
    for (const Case& c : cases) {
        restart();
        writeLevels(c.text);
        // Comparing whole vectors also proves that no second error follows the first.
        EXPECT_EQ(startReader(), std::vector<std::string>{c.error}) << c.name;
        ASSERT_EQ(LevelsParser::ListOfLevels.size(), c.kept) << c.name;
        // The kept levels have goals 10 and 20, so index i must hold 10 * (i + 1).
        for (std::size_t i = 0; i < c.kept; ++i)
            EXPECT_EQ(LevelsParser::ListOfLevels[i].levelGoal, 10 * static_cast<int>(i + 1)) << c.name;
    }
}

TEST_F(LevelsParserTest, ABrokenLaterReadLeavesTheTableAsItWas) {
    startReader();
    std::vector<LevelStruct> first = LevelsParser::ListOfLevels;
    // There is no restart here, so the 60 shipped levels stay in the list while a missing file and
    // an unclosed one are read over them.
    for (const char* broken : {"", "<xml><level>"}) {
        writeLevels(broken);
        EXPECT_EQ(startReader().size(), 1u);
        EXPECT_EQ(LevelsParser::ListOfLevels, first);
    }
    writeTable(level(1, "5") + level(2, "oops"));
    startReader();
    // The first level of the new file is appended before the second stops the read, giving 60 + 1
    // entries. Levels read before a fault are not rolled back, but level 1 still resolves to the
    // shipped entry.
    ASSERT_EQ(LevelsParser::ListOfLevels.size(), 61u);
    EXPECT_EQ(LevelsParser::ListOfLevels[60].levelGoal, 5);
    EXPECT_EQ(LevelsParser::levelEntry(1)->levelGoal, first[0].levelGoal);
}

// ---- the table as a class-wide field ----

TEST_F(LevelsParserTest, TheTableCrossesTheDriverAsRecordsAndResetsToEmpty) {
    writeTable(level(1, "10", "2") + level(2, "20"));
    startReader();
    // The field is found by the text of its class and field names, so renaming either one breaks
    // this lookup at run time, not at compile time.
    const ClassFieldInfo* table = TypeRegistry::instance().findClassField("LevelsParser", "ListOfLevels");
    ASSERT_TRUE(table && table->get && table->set);
    Value written = table->get();
    ASSERT_TRUE(written.isList());
    ASSERT_EQ(written.asList().size(), 2u);
    // Each entry becomes a record whose keys are the names of the struct's fields.
    EXPECT_EQ(written.asList()[0].find("levelUnlockedItem")->asInt(), 2);
    EXPECT_EQ(written.asList()[1].find("levelGoal")->asInt(), 20);

    std::string error;
    // The record names just three fields, so a record need not be complete to be accepted.
    ValueMap one{{"levelNumber", Value(9)}, {"levelGoal", Value(90)}, {"levelUnlockedTitleWorld2", Value("x")}};
    ASSERT_TRUE(table->set(Value(ValueList{Value(one)}), error)) << error;
    // Setting replaces the list instead of adding to it: the two levels read earlier are gone and
    // one remains.
    ASSERT_EQ(LevelsParser::ListOfLevels.size(), 1u);
    EXPECT_EQ(LevelsParser::ListOfLevels[0].levelGoal, 90);
    EXPECT_EQ(LevelsParser::ListOfLevels[0].levelUnlockedTitleWorld2, "x");

    resetClassFields();
    EXPECT_TRUE(LevelsParser::ListOfLevels.empty());
    // The count of the first read has to go back to 0 together with the list, because it would
    // otherwise describe entries that no longer exist.
    EXPECT_EQ(LevelsParser::levelsOfFirstRead, 0);
}

}  // namespace
}  // namespace gh
