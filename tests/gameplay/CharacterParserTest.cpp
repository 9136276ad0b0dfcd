// The characters table reader: the shipped kinds, rows by position, ignored extras, repeated reads,
// lookups outside the table, rows with bad items and broken files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/CharacterComponents.h"
#include "gameplay/CharacterParser.h"
#include "platform/scene/Binder.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// The smallest scene that reads the table: the component does so when it starts, which
// startReader() brings about by running one frame.
constexpr const char* kReaderScene =
    R"(<scene name="Reader"><object name="Tables"><CharacterParser/></object></scene>)";

// Each row ends its own line. The line numbers in the expected errors rely on this, as do the
// tests that place a row by counting lines.
std::string row(const std::string& name, int maxTip, int patience = 12) {
    return "<character name=\"" + name + "\"><maxtip>" + std::to_string(maxTip) + "</maxtip><patience>" +
           std::to_string(patience) + "</patience></character>\n";
}

// Seven well-formed rows, kind k tipping 10 + k.
std::string sevenRows() {
    std::string rows;
    // The tips 10 to 16 are all different, so a tip identifies its row.
    for (int k = 0; k < 7; ++k) rows += row("Kind" + std::to_string(k), 10 + k);
    return rows;
}

class CharacterParserTest : public ::testing::Test {
protected:
    CharacterParserTest() {
        registerCharacterComponents();
        // Each test gets its own directory, so a characters file written by one is not seen by
        // another.
        overlay_ = test::makeTempDir("characters-overlay");
        restart();
    }
    ~CharacterParserTest() override {
        // The engine goes first because it was built on the overlay directory. The removal takes
        // an error code, so a file that cannot be deleted does not throw out of the destructor.
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(overlay_, ec);
    }

    // A new process: a fresh engine with every class-wide field back at its default.
    void restart() {
        // Destroys the old engine before the next is built. The assignment alone would construct
        // the new one while the old still lived and destroy the old one last.
        engine_.reset();
        // The shipped data directory comes first and the overlay second; a file in the overlay
        // hides the shipped file of the same path.
        engine_ = std::make_unique<test::TestEngine>(GH_SOURCE_DIR "/data", overlay_);
    }
    // Lays a characters file over the shipped one; an empty text makes the resource missing.
    void writeCharacters(const std::string& text) {
        std::filesystem::create_directories(overlay_ / "Characters");
        // The temporary stream truncates any earlier file and closes at the end of the statement,
        // so the text is complete on disk before a scene reads it. Binary mode keeps the line ends
        // as written.
        std::ofstream(overlay_ / "Characters" / "Characters.xml", std::ios::binary) << text;
    }
    void writeTable(const std::string& rows) { writeCharacters("<xml>\n" + rows + "</xml>\n"); }

    // Starts a scene carrying a CharacterParser; its start reads the table. Returns the errors logged.
    std::vector<std::string> startReader() {
        // Taken before the load, so errors from loading the scene count too. Calling this again
        // without restart() reads the table a second time into the same class-wide list.
        std::int64_t cursor = logger().nextIndex();
        engine_->load(kReaderScene);
        engine_->frames(1);
        return errorsSince(cursor);
    }
    static std::vector<std::string> errorsSince(std::int64_t cursor) {
        std::vector<std::string> out;
        for (const auto& l : logger().linesSince(cursor))
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }

    std::filesystem::path overlay_;
    std::unique_ptr<test::TestEngine> engine_;
};

TEST_F(CharacterParserTest, ShippedTableHasTheSevenKindsOfTheContentNotes) {
    EXPECT_TRUE(startReader().empty());
    // Each entry is name, highest tip and patience; the order is the kind number, from Student as
    // kind 0 to Rock Star as kind 6.
    const std::vector<CharacterStruct> expected = {
        {"Student", 3, 12},  {"Office Worker", 7, 12}, {"Builder", 12, 12},  {"Grandma", 16, 12},
        {"Tourist", 19, 12}, {"Food Critic", 23, 12},  {"Rock Star", 30, 12},
    };
    EXPECT_EQ(CharacterParser::ListOfCharacters, expected);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(CharacterParser::maxTipOfKind(k), expected[static_cast<std::size_t>(k)].maxTip);
}

TEST_F(CharacterParserTest, EachKindTakesTheRowAtItsIndex) {
    // The shipped names in another order: kind 0 now tips 30 and kind 1 tips 3, so the position
    // decides and the name does not.
    writeTable(row("Rock Star", 30) + row("Student", 3) + row("Builder", 12) + row("Grandma", 16) +
               row("Tourist", 19) + row("Food Critic", 23) + row("Office Worker", 7));
    startReader();
    const int tips[] = {30, 3, 12, 16, 19, 23, 7};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(CharacterParser::maxTipOfKind(k), tips[k]) << "kind " << k;
    EXPECT_EQ(CharacterParser::characterOfKind(1)->characterName, "Student");
}

TEST_F(CharacterParserTest, ExtraElementsAndAttributesAreIgnored) {
    struct Case {
        const char* name;
        std::string element;
    };
    // All four read as Ann, 5 and 9. A second <maxtip> of 99 loses to the first, blanks around a
    // number and a leading plus are accepted, and the 9 is found inside a nested element.
    const Case cases[] = {
        {"plain", "<character name=\"Ann\"><maxtip>5</maxtip><patience>9</patience></character>"},
        {"extras", "<character mood=\"calm\" name=\"Ann\" id=\"3\"><hat>red</hat><maxtip>5</maxtip>"
                   "<!-- note --><patience>9</patience><maxtip>99</maxtip><shoes/></character>"},
        {"reordered", "<character name=\"Ann\">\n  <patience> 9 </patience>\n  <maxtip>+5</maxtip>\n</character>"},
        {"nested text", "<character name=\"Ann\"><maxtip>5<b/></maxtip><patience><x>9</x></patience></character>"},
    };
    for (const Case& c : cases) {
        // The list is class-wide and reads append to it, so without a restart the size below would
        // grow from case to case.
        restart();
        // The row under test comes first and seven plain rows follow, eight in all. That keeps the
        // table above the seven kinds needed, so an error could only come from the row itself.
        writeTable(c.element + "\n" + sevenRows());
        EXPECT_EQ(startReader(), std::vector<std::string>{}) << c.name;
        ASSERT_EQ(CharacterParser::ListOfCharacters.size(), 8u) << c.name;
        EXPECT_EQ(CharacterParser::ListOfCharacters[0], (CharacterStruct{"Ann", 5, 9})) << c.name;
    }
}

TEST_F(CharacterParserTest, ASecondReadAppendsACopyAndKindsKeepTheFirst) {
    startReader();
    std::vector<CharacterStruct> first = CharacterParser::ListOfCharacters;
    writeTable(sevenRows());  // even if the second read found other rows, kinds keep the first
    EXPECT_TRUE(startReader().empty());
    // Seven shipped rows and seven from the overlay. Entry 7 is the first row of the second read,
    // hence "Kind0".
    ASSERT_EQ(CharacterParser::ListOfCharacters.size(), 14u);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(*CharacterParser::characterOfKind(k), first[static_cast<std::size_t>(k)]);
    EXPECT_EQ(CharacterParser::ListOfCharacters[7].characterName, "Kind0");
    // The list does have an entry 7, but kinds count only the rows of the first read, so kind 7
    // stays without a row.
    EXPECT_FALSE(CharacterParser::characterOfKind(7));
}

TEST_F(CharacterParserTest, AShortTableReadTwiceDoesNotWrap) {
    writeTable(row("A", 1) + row("B", 2));
    // A short table is reported but its rows are still kept and usable.
    EXPECT_EQ(startReader(),
              std::vector<std::string>{"Characters/Characters.xml:1: only 2 customer kinds; the game needs 7"});
    startReader();
    ASSERT_EQ(CharacterParser::ListOfCharacters.size(), 4u);
    EXPECT_EQ(CharacterParser::maxTipOfKind(1), 2);
    // After two reads the list is A, B, A, B. Entry 2 exists, yet kind 2 must not wrap round to
    // the second A.
    EXPECT_FALSE(CharacterParser::characterOfKind(2));
}

TEST_F(CharacterParserTest, AKindOutsideTheTableHasNoRowAndIsLoggedOnce) {
    startReader();
    // Just below the table, just past it and far past it.
    for (int kind : {-1, 7, 21}) {
        std::int64_t cursor = logger().nextIndex();
        EXPECT_FALSE(CharacterParser::characterOfKind(kind));
        EXPECT_EQ(CharacterParser::maxTipOfKind(kind), 0);
        // Two lookups of the same kind, one for the row and one for the tip, log a single message
        // between them. Each new kind still gets its own.
        EXPECT_EQ(errorsSince(cursor), std::vector<std::string>{"Characters/Characters: no customer kind " +
                                                                std::to_string(kind) +
                                                                " in the characters table (7 kinds)"});
    }
}

TEST_F(CharacterParserTest, ARowWithBadItemsKeepsItsPlaceAndWhatCouldBeRead) {
    struct Case {
        const char* name;
        std::string element;  // becomes row 2 (kind 2), on line 4 of the file
        CharacterStruct read;
        std::string error;
    };
    const std::string at = "Characters/Characters.xml:4: character element 3: ";
    // Two rules apply. Text that is missing or not a whole number in int range reads as 0 and is
    // not moved into the field's range: a patience of 3000000000 gives 0. A readable number
    // outside the range takes the nearest bound, so a patience of 0 gives 1 and a tip of
    // 2147483647 gives 1000. Several faults in one row share one message, joined by semicolons.
    const Case cases[] = {
        {"no name", "<character><maxtip>8</maxtip><patience>12</patience></character>", {"", 8, 12},
         at + "no \"name\" attribute, name left empty"},
        {"empty name is a name", "<character name=\"\"><maxtip>8</maxtip><patience>12</patience></character>",
         {"", 8, 12}, ""},
        {"tip not a number", "<character name=\"Bo\"><maxtip>lots</maxtip><patience>12</patience></character>",
         {"Bo", 0, 12}, at + "<maxtip> \"lots\" is not a whole number, read as 0"},
        {"no tip", "<character name=\"Bo\"><patience>12</patience></character>", {"Bo", 0, 12},
         at + "no <maxtip> element, read as 0"},
        {"patience too big", "<character name=\"Bo\"><maxtip>8</maxtip><patience>3000000000</patience></character>",
         {"Bo", 8, 0}, at + "<patience> \"3000000000\" is not a whole number, read as 0"},
        // A negative tip would take coins away at every order, a huge one overflow the sums of tips.
        {"negative tip", "<character name=\"Bo\"><maxtip>-5</maxtip><patience>12</patience></character>",
         {"Bo", 0, 12}, at + "<maxtip> -5 is outside 0..1000, read as 0"},
        {"tip INT_MIN", "<character name=\"Bo\"><maxtip>-2147483648</maxtip><patience>12</patience></character>",
         {"Bo", 0, 12}, at + "<maxtip> -2147483648 is outside 0..1000, read as 0"},
        {"tip INT_MAX", "<character name=\"Bo\"><maxtip>2147483647</maxtip><patience>12</patience></character>",
         {"Bo", 1000, 12}, at + "<maxtip> 2147483647 is outside 0..1000, read as 1000"},
        {"patience 0 and tip at its top", "<character name=\"Bo\"><maxtip>1000</maxtip><patience>0</patience></character>",
         {"Bo", 1000, 1}, at + "<patience> 0 is outside 1..3600, read as 1"},
        {"patience negative", "<character name=\"Bo\"><maxtip>0</maxtip><patience>-2147483648</patience></character>",
         {"Bo", 0, 1}, at + "<patience> -2147483648 is outside 1..3600, read as 1"},
        {"everything wrong", "<character>\n<maxtip>4.5</maxtip></character>", {"", 0, 0},
         at + "no \"name\" attribute, name left empty; <maxtip> \"4.5\" is not a whole number, read as 0; "
              "no <patience> element, read as 0"},
    };
    for (const Case& c : cases) {
        restart();
        writeTable(row("First", 1) + row("Second", 2) + c.element + "\n" + row("Fourth", 4) + row("Fifth", 5) +
                   row("Sixth", 6) + row("Seventh", 7));
        std::vector<std::string> expected;
        // An empty error text means that the row must be read without any message.
        if (!c.error.empty()) expected.push_back(c.error);
        EXPECT_EQ(startReader(), expected) << c.name;
        ASSERT_EQ(CharacterParser::ListOfCharacters.size(), 7u) << c.name;
        EXPECT_EQ(*CharacterParser::characterOfKind(2), c.read) << c.name;
        // The rows before and after the bad one keep their kinds. Dropping the bad row would move
        // Fourth into kind 2 and shift the tips checked here.
        EXPECT_EQ(CharacterParser::maxTipOfKind(1), 2) << c.name;
        EXPECT_EQ(CharacterParser::maxTipOfKind(3), 4) << c.name;
        EXPECT_EQ(CharacterParser::maxTipOfKind(6), 7) << c.name;
    }
}

TEST_F(CharacterParserTest, BrokenFilesLogOneErrorAndLeaveTheTableAsItWas) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"missing", "", "Characters/Characters: the characters table is missing; no customer kinds read"},
        {"unclosed", "<xml>\n" + row("A", 1) + "<character name=\"B\">\n",
         "Characters/Characters.xml:3: not an XML document (Start-end tags mismatch); no customer kinds read"},
        {"bad attribute", "<xml>\n<character name=B><maxtip>1</maxtip></character>\n</xml>\n",
         "Characters/Characters.xml:2: not an XML document (Error parsing element attribute); no customer kinds read"},
        {"other document element", "<kinds>\n" + row("A", 1) + "</kinds>\n",
         "Characters/Characters.xml:1: the document element is <kinds>, not <xml>; no customer kinds read"},
        {"no rows", "<xml>\n  <customer name=\"A\"/>\n</xml>\n",
         "Characters/Characters.xml:1: no <character> elements under <xml>; no customer kinds read"},
    };
    for (const Case& c : cases) {
        restart();
        // Written as it stands, without writeTable(), because several cases need a different or
        // broken document element.
        writeCharacters(c.text);
        EXPECT_EQ(startReader(), std::vector<std::string>{c.error}) << c.name;
        EXPECT_TRUE(CharacterParser::ListOfCharacters.empty()) << c.name;
        // A lookup logs as well, so it comes after the errors of the read have been compared.
        EXPECT_FALSE(CharacterParser::characterOfKind(0)) << c.name;
    }
    // A broken file read after a good one leaves the good rows in place.
    restart();
    startReader();
    std::vector<CharacterStruct> first = CharacterParser::ListOfCharacters;
    writeCharacters("<xml><character>");
    EXPECT_EQ(startReader().size(), 1u);
    EXPECT_EQ(CharacterParser::ListOfCharacters, first);
}

TEST_F(CharacterParserTest, TheTableCrossesTheDriverAsRecordsAndResetsToEmpty) {
    startReader();
    // Found by the names of class and field, the way code without access to the C++ type reaches
    // the table.
    const ClassFieldInfo* table = TypeRegistry::instance().findClassField("CharacterParser", "ListOfCharacters");
    ASSERT_TRUE(table && table->get && table->set);
    Value written = table->get();
    ASSERT_EQ(written.asList().size(), 7u);
    // Each row becomes a record keyed by field name; entry 6 is the last shipped kind.
    EXPECT_EQ(written.asList()[6].find("characterName")->asString(), "Rock Star");
    EXPECT_EQ(written.asList()[6].find("maxTip")->asInt(), 30);

    std::string error;
    // The patience is left out and comes back as 0. Setting the field does not apply the 1 to 3600
    // range that the file reader enforces.
    ValueMap one{{"characterName", Value("Solo")}, {"maxTip", Value(4)}};
    ASSERT_TRUE(table->set(Value(ValueList{Value(one)}), error)) << error;
    // Setting replaces the list and does not append: seven rows become one.
    EXPECT_EQ(CharacterParser::ListOfCharacters, (std::vector<CharacterStruct>{{"Solo", 4, 0}}));

    resetClassFields();
    EXPECT_TRUE(CharacterParser::ListOfCharacters.empty());
    // The count has to go back together with the list, since kinds are looked up among the rows of
    // the first read. A 7 left here would speak of rows that the emptied list no longer holds.
    EXPECT_EQ(CharacterParser::rowsOfFirstRead, 0);
}

}  // namespace
}  // namespace gh
