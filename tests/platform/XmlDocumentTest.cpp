// The XML wrapper of the data tables: paths in document order, element text as written, lines of the
// source, parse errors, resource file names and the whole-number form.
#include "platform/storage/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// A failed parse is reported with its line but does not stop the test, because a fatal assertion
// cannot be used in a function that returns a value. The caller then works with an empty document.
XmlDocument parsed(const std::string& text) {
    XmlDocument doc;
    XmlParseError error;
    EXPECT_TRUE(doc.parse(text, error)) << "line " << error.line << ": " << error.description;
    return doc;
}

std::vector<std::string> attributesOf(const std::vector<XmlNode>& nodes, const char* name) {
    std::vector<std::string> out;
    // A missing attribute becomes "?", so it stays distinct from an empty one and the result keeps
    // one entry per node.
    for (const XmlNode& n : nodes) out.emplace_back(n.attribute(name).value_or("?"));
    return out;
}

// ---- select ----

TEST(XmlDocumentSelect, FindsThePathsElementsInDocumentOrderAndNothingElse) {
    XmlDocument doc = parsed(
        "<xml>"
        "<level id='a'/><note><level id='nested'/></note>text<level id='b'/>"
        "<group><level id='g1'/><level id='g2'/></group><level id='c'/><group><level id='g3'/></group>"
        "</xml>");
    // The level inside note is left out, since a path matches one element name per depth and does
    // not search further down. In the next check g3 follows g1 and g2 although it has another
    // parent: matches from several groups are joined in document order.
    EXPECT_EQ(attributesOf(doc.select("/xml/level"), "id"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(attributesOf(doc.select("/xml/group/level"), "id"), (std::vector<std::string>{"g1", "g2", "g3"}));
    // The document element itself can be selected. It has no id, hence the "?".
    EXPECT_EQ(attributesOf(doc.select("/xml"), "id"), (std::vector<std::string>{"?"}));
}

TEST(XmlDocumentSelect, MatchesNothingUnderAnotherDocumentElementOrBeforeAParse) {
    XmlDocument doc = parsed("<levels><level/><level/></levels>");
    EXPECT_TRUE(doc.select("/xml/level").empty());
    EXPECT_TRUE(doc.select("/levels/missing").empty());
    EXPECT_EQ(doc.select("/levels/level").size(), 2u);
    // A document that was never parsed gives an empty result too, so callers need no check of
    // their own.
    EXPECT_TRUE(XmlDocument().select("/xml/level").empty());
}

TEST(XmlDocumentSelect, ARelativeOrMalformedPathIsAProgrammerError) {
    // This style runs the test binary again for the child process in place of a bare fork, which
    // matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    XmlDocument doc = parsed("<xml><level/></xml>");
    for (const char* path : {"xml/level", "", "/", "/xml/", "//level", "/xml/level[1]", "/xml/@number", "/xml/*"}) {
        SCOPED_TRACE(path);
        // With assertions on, the call must abort with this message. In a build with NDEBUG the
        // statement simply runs, and the inner expectation then checks that a bad path selects
        // nothing.
        EXPECT_DEBUG_DEATH(EXPECT_TRUE(doc.select(path).empty()), "absolute path of element names");
    }
}

// ---- nodes ----

TEST(XmlNodeText, JoinsTheTextOfNestedElementsAndCdataUnchanged) {
    struct Case {
        const char* xml;
        const char* text;
    };
    // Text is joined in document order with its white space kept. In the case with a and b there
    // are four single spaces: before a, after a, inside b and after b. Entities are decoded,
    // whereas markup inside CDATA stays literal, and comments add nothing.
    for (const Case& c : std::initializer_list<Case>{
             {"<t>plain</t>", "plain"},
             {"<t>  Well <b>done</b>, <i>chef <u>!</u></i> </t>", "  Well done, chef ! "},
             {"<t><![CDATA[<color=red>5</color> & more]]></t>", "<color=red>5</color> & more"},
             {"<t>a<![CDATA[ b ]]><x>c<![CDATA[d]]></x>e</t>", "a b cde"},
             {"<t>fish &amp; chips &lt;3</t>", "fish & chips <3"},
             {"<t>   </t>", "   "},
             {"<t>\n\t\n</t>", "\n\t\n"},
             {"<t> <a/> <b> </b> </t>", "    "},
             {"<t>one<!-- not text -->two</t>", "onetwo"},
             {"<t/>", ""},
         }) {
        SCOPED_TRACE(c.xml);
        XmlDocument doc = parsed(c.xml);
        EXPECT_EQ(doc.root().text(), c.text);
    }
}

TEST(XmlNodeText, ReadsTextNestedAsDeepAsTheParserTakesWithoutRunningOutOfStack) {
    // A hostile table nests elements inside a number: the text is still read, in document order.
    for (int depth : {1000, 200000}) {
        SCOPED_TRACE(depth);
        std::string xml = "<goal>1";
        for (int i = 0; i < depth; ++i) xml += "<b>";
        xml += "2";
        for (int i = 0; i < depth; ++i) xml += "</b>";
        xml += "3<i>4</i></goal>";
        XmlDocument doc = parsed(xml);
        EXPECT_EQ(doc.root().text(), "1234");
        int n = 0;
        // Nested elements do not spoil a number: the joined text is what gets parsed.
        EXPECT_TRUE(parseWholeNumber(doc.root().text(), n));
        EXPECT_EQ(n, 1234);
    }
}

TEST(XmlNode, ReadsNamesAttributesAndChildElements) {
    XmlDocument doc = parsed("<xml><row name='Ann' empty=''>x<tip>1</tip><!--c--><wait/><tip>2</tip></row></xml>");
    XmlNode row = doc.root().child("row");
    // Stops here if the row is missing, as the checks below would only repeat that one failure.
    ASSERT_TRUE(row);
    EXPECT_EQ(row.name(), "row");
    EXPECT_EQ(row.attribute("name"), "Ann");
    // An empty attribute is present with an empty value, while a name that merely begins like an
    // existing one, such as "nam", gives nullopt.
    EXPECT_EQ(row.attribute("empty"), "");
    EXPECT_EQ(row.attribute("nam"), std::nullopt);
    EXPECT_EQ(row.child("tip").text(), "1");  // the first of two
    EXPECT_FALSE(row.child("missing"));
    std::vector<std::string> names;
    // The text x and the comment between the tips are skipped, so the list holds elements only.
    for (const XmlNode& c : row.children()) names.emplace_back(c.name());
    EXPECT_EQ(names, (std::vector<std::string>{"tip", "wait", "tip"}));
}

TEST(XmlNode, TheNullHandleIsEmptyEverywhere) {
    // The temporary document is gone after this statement. The handle is null and refers to
    // nothing in it, so the calls below do not depend on it.
    XmlNode none = parsed("<xml/>").root().child("row");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.name(), "");
    EXPECT_EQ(none.attribute("name"), std::nullopt);
    EXPECT_FALSE(none.child("tip"));
    EXPECT_TRUE(none.children().empty());
    EXPECT_EQ(none.text(), "");
    EXPECT_EQ(none.line(), 0);
    EXPECT_FALSE(XmlDocument().root());
}

TEST(XmlNode, LineIsTheSourceLineWhereTheElementStarts) {
    XmlDocument doc = parsed(
        "<?xml version='1.0'?>\n"  // 1
        "<!-- two\n"               // 2
        "     lines -->\n"         // 3
        "<xml>\n"                  // 4
        "  <a><![CDATA[x\n"        // 5
        "y]]></a>  <b\n"           // 6
        "    n='1'/>\n"            // 7
        "\n"                       // 8
        "  <c>\n"                  // 9
        "    <d/></c></xml>");     // 10
    XmlNode root = doc.root();
    EXPECT_EQ(root.line(), 4);
    EXPECT_EQ(root.child("a").line(), 5);
    EXPECT_EQ(root.child("b").line(), 6);
    EXPECT_EQ(root.child("c").line(), 9);
    EXPECT_EQ(root.child("c").child("d").line(), 10);
}

TEST(XmlDocument, HandlesOutliveAMoveOfTheDocument) {
    XmlDocument doc = parsed("<xml>\n<level n='7'>seven</level></xml>");
    // at throws when the selection is empty, where plain indexing would be undefined.
    XmlNode level = doc.select("/xml/level").at(0);
    // The handle was taken from doc and is read after the contents have moved. Names, text and
    // line numbers must therefore live in storage that keeps its address when the document moves.
    XmlDocument moved = std::move(doc);
    EXPECT_EQ(level.attribute("n"), "7");
    EXPECT_EQ(level.text(), "seven");
    EXPECT_EQ(level.line(), 2);
}

// ---- parse errors ----

TEST(XmlDocumentParse, SaysWhyAndOnWhichLineATextIsNoDocument) {
    struct Case {
        const char* text;
        int line;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"", 1},
             {"   \n  \n", 3},
             {"<xml>\n<level>\n</xml>\n", 3},
             {"<xml>\n\n<level number=5/>\n</xml>", 3},
             {"<xml>\n</a>\n</xml>", 2},
             {"<xml>\n<a>\n<<b/>\n</a></xml>", 3},
         }) {
        SCOPED_TRACE(c.text);
        XmlDocument doc;
        XmlParseError error;
        EXPECT_FALSE(doc.parse(c.text, error));
        EXPECT_EQ(error.line, c.line);
        // Only the presence of a description is checked, so the parser's wording may change
        // without breaking the test.
        EXPECT_FALSE(error.description.empty());
    }
}

TEST(XmlDocumentParse, AFailedParseLeavesTheDocumentEmpty) {
    XmlDocument doc = parsed("<xml><level/></xml>");
    XmlParseError error;
    // The document held a valid tree before this call. A failure discards that tree as well, so
    // old data can't pass for the new text, and the same object can be parsed into again
    // afterwards.
    EXPECT_FALSE(doc.parse("<xml><level>", error));
    EXPECT_FALSE(doc.root());
    EXPECT_TRUE(doc.select("/xml/level").empty());
    EXPECT_TRUE(doc.parse("<other/>", error));
    EXPECT_EQ(doc.root().name(), "other");
}

// ---- whole numbers ----

TEST(ParseWholeNumber, TakesDecimalDigitsWithOneSignAndSurroundingWhiteSpace) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // White space is allowed around the number but not between sign and digits, and leading zeros
    // do not make it octal. The smallest int is written as -2147483647 - 1 because 2147483648 does
    // not fit an int before the minus is applied. One step beyond either limit is refused rather
    // than wrapped.
    for (const Case& c : std::initializer_list<Case>{
             {"0", true, 0},
             {"42", true, 42},
             {"+7", true, 7},
             {"-15", true, -15},
             {"007", true, 7},
             {" \t\n12\r\n ", true, 12},
             {"\v\f-3\f", true, -3},
             {"2147483647", true, 2147483647},
             {"-2147483648", true, -2147483647 - 1},
             {"2147483648", false, 0},
             {"-2147483649", false, 0},
             {"99999999999999999999999", false, 0},
             {"", false, 0},
             {"   ", false, 0},
             {"+", false, 0},
             {"-", false, 0},
             {"+-5", false, 0},
             {"--5", false, 0},
             {"- 5", false, 0},
             {"1 2", false, 0},
             {"ten", false, 0},
             {"10a", false, 0},
             {"1.0", false, 0},
             {"1e3", false, 0},
             {"0x10", false, 0},
         }) {
        SCOPED_TRACE(c.text);
        // The value -99 appears in no row, so finding it afterwards proves that a failed call did
        // not write its output.
        int out = -99;
        EXPECT_EQ(parseWholeNumber(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : -99);  // untouched on failure
    }
}

// ---- resources ----

class ResourceSourceTest : public ::testing::Test {
protected:
    // The overlay folder has to exist before the engine is given its path. Files written there
    // take the place of those in the source tree's data folder, so tests never touch the real
    // data.
    ResourceSourceTest() {
        overlay_ = test::makeTempDir("xml-overlay");
        engine_ = std::make_unique<test::TestEngine>(GH_SOURCE_DIR "/data", overlay_);
    }
    ~ResourceSourceTest() override {
        // The engine goes before the folder it reads from is deleted. The error_code overload
        // keeps remove_all from throwing filesystem errors out of a destructor.
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(overlay_, ec);
    }
    // The path is relative to the overlay and includes the extension, unlike the resource names
    // passed to loadResourceSource.
    void write(const std::filesystem::path& relative, const std::string& text) {
        std::filesystem::create_directories((overlay_ / relative).parent_path());
        std::ofstream(overlay_ / relative, std::ios::binary) << text;
    }

    std::filesystem::path overlay_;
    std::unique_ptr<test::TestEngine> engine_;
};

TEST_F(ResourceSourceTest, NamesTheFileTheTextWasReadFrom) {
    // Xml exists with both extensions, so this also fixes the order of search: .xml wins over
    // .txt. The bare name is found when neither exists.
    write("Tables/Xml.xml", "<xml/>");
    write("Tables/Xml.txt", "not this one");
    write("Tables/Text.txt", "from text");
    write("Tables/Bare", "no extension");
    struct Case {
        const char* resource;
        const char* fileName;
        const char* text;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"Tables/Xml", "Tables/Xml.xml", "<xml/>"},
             {"Tables/Text", "Tables/Text.txt", "from text"},
             {"Tables/Bare", "Tables/Bare", "no extension"},
         }) {
        SCOPED_TRACE(c.resource);
        std::optional<ResourceSource> source = loadResourceSource(c.resource);
        // Reading through an empty optional would be undefined, so the test stops here when
        // nothing was found.
        ASSERT_TRUE(source);
        EXPECT_EQ(source->fileName, c.fileName);
        EXPECT_EQ(source->text, c.text);
    }
}

TEST_F(ResourceSourceTest, AMissingOrBlankedResourceHasNoSource) {
    write("Tables/Blank.xml", "");
    EXPECT_FALSE(loadResourceSource("Tables/Blank"));
    EXPECT_FALSE(loadResourceSource("Tables/Nowhere"));
    // The data folder has a file of this name, as the next test shows. An empty one in the overlay
    // hides it and makes the resource count as missing, with no fall back to the shipped text.
    write("Levels/Levels.xml", "");
    EXPECT_FALSE(loadResourceSource("Levels/Levels"));
}

TEST_F(ResourceSourceTest, ReadsTheShippedResourcesUnderTheirOwnFileName) {
    // Nothing was written to this test's new overlay, so the text comes from the data folder, and
    // the reported name is still relative to the resource root.
    std::optional<ResourceSource> source = loadResourceSource("Levels/Levels");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->fileName, "Levels/Levels.xml");
    EXPECT_FALSE(parsed(source->text).select("/xml/level").empty());
}

TEST_F(ResourceSourceTest, DataErrorsNameFileAndLine) {
    // The log is shared, so the position is taken first and only lines added after it are
    // examined.
    std::int64_t cursor = logger().nextIndex();
    logDataError("Tables/Xml.xml", 14, "goal: not a whole number");
    std::vector<Logger::Line> lines = logger().linesSince(cursor);
    // Checks the count before indexing, and makes sure that one data error yields a single line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text, "Tables/Xml.xml:14: goal: not a whole number");
}

}  // namespace
}  // namespace gh
