/*
 * Runs the rich text markup functions over tables of cases: parsing into styled runs, stripping to
 * the visible text, resolving colour names and hex forms, and turning styles into terminal codes.
 * Each test walks its own table, and a trace names the row so that a failure can be found. Parsed
 * runs are compared as whole vectors, so their number and order count as well as their content.
 * The tests change no shared state, so their order does not matter.
 */
#include "platform/core/RichText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

namespace gh {
namespace {

// Components run from 0 to 1 in the order r, g, b, a, so markup such as #00ff00ff must come out
// equal to kLime.
constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kBlue{0, 0, 1, 1};
constexpr Rgba kLime{0, 1, 0, 1};

// The values are positional and follow the field order text, colour, bold, italic, size. Bold and
// italic are both bool, so swapping those two would still compile. An empty optional means that
// the markup set no colour or size.
TextRun plain(std::string text) { return TextRun{std::move(text), std::nullopt, false, false, std::nullopt}; }

TextRun styled(std::string text, std::optional<Rgba> color, bool bold = false, bool italic = false,
               std::optional<int> size = std::nullopt) {
    return TextRun{std::move(text), color, bold, italic, size};
}

}  // namespace

// Readable failure output; found by argument-dependent lookup, so it lives in the type's namespace.
static void PrintTo(const TextRun& r, std::ostream* os) {
    *os << "{\"" << r.text << "\"";
    // An unset colour prints nothing, which tells a run without a colour from one that was
    // explicitly given black.
    if (r.color) *os << " rgba(" << r.color->r << "," << r.color->g << "," << r.color->b << "," << r.color->a << ")";
    if (r.bold) *os << " bold";
    if (r.italic) *os << " italic";
    if (r.size) *os << " size=" << *r.size;
    *os << "}";
}

namespace {

// One row of a parse table. The first field only labels the trace; an empty list of runs means
// that no text is left, as with tags that enclose nothing.
struct ParseCase {
    const char* what;
    std::string markup;
    std::vector<TextRun> runs;
};

TEST(RichTextParse, SplitsMarkupIntoStyledRuns) {
    // Styles stack: in the nested row b keeps the red and adds bold, c adds italic, and after the
    // three closing tags d is plain again. For colour and size the innermost value wins and
    // closing it restores the outer one, so the sizes go 10, 20, 10. Neighbouring runs of equal
    // style become one, so two bold tags in a row give a single "ab".
    const std::initializer_list<ParseCase> cases = {
        {"empty", "", {}},
        {"plain", "just text", {plain("just text")}},
        {"only tags", "<b></b><i></i>", {}},
        {"bold then plain", "<b>bold</b> rest", {styled("bold", std::nullopt, true), plain(" rest")}},
        {"nested styles accumulate",
         "<color=red>a<b>b<i>c</i></b></color>d",
         {styled("a", kRed), styled("b", kRed, true), styled("c", kRed, true, true), plain("d")}},
        {"inner colour wins and outer returns",
         "<color=red>a<color=blue>b</color>c</color>",
         {styled("a", kRed), styled("b", kBlue), styled("c", kRed)}},
        {"inner size wins and outer returns",
         "<size=10>a<size=20>b</size>c</size>",
         {styled("a", std::nullopt, false, false, 10), styled("b", std::nullopt, false, false, 20),
          styled("c", std::nullopt, false, false, 10)}},
        {"hex with alpha as the score labels write it",
         "<color=#00ff00ff>12</color>/20",
         {styled("12", kLime), plain("/20")}},
        {"hex without alpha", "<color=#0000FF>x</color>", {styled("x", kBlue)}},
        {"short hex", "<color=#f00>x</color>", {styled("x", kRed)}},
        {"quoted value", "<color=\"blue\">x</color>", {styled("x", kBlue)}},
        {"tag names ignore case", "<B>x</b><COLOR=Red>y</Color>", {styled("x", std::nullopt, true), styled("y", kRed)}},
        {"unclosed runs to the end", "a<size=20>big", {plain("a"), styled("big", std::nullopt, false, false, 20)}},
        {"equal styles merge", "<b>a</b><b>b</b>", {styled("ab", std::nullopt, true)}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseRichText(c.markup), c.runs);
    }
}

TEST(RichTextParse, KeepsWhatItCannotReadAsLiteralText) {
    // An unreadable tag stays in the text character by character, and its closing tag does too
    // because nothing is open for it to match. Literal tags still take the style around them. In
    // the crossed row </b> meets an open i and becomes text, </i> then closes the i, and y is left
    // with bold alone.
    const std::initializer_list<ParseCase> cases = {
        {"unknown colour", "<color=nope>x</color>", {plain("<color=nope>x</color>")}},
        {"empty colour", "<color=>x", {plain("<color=>x")}},
        {"bad hex length", "<color=#12345>x", {plain("<color=#12345>x")}},
        {"unknown tag", "<u>x</u>", {plain("<u>x</u>")}},
        {"size not a number", "<size=big>x</size>", {plain("<size=big>x</size>")}},
        {"size zero", "<size=0>x", {plain("<size=0>x")}},
        {"negative size", "<size=-3>x", {plain("<size=-3>x")}},
        {"space inside tag", "<b >x", {plain("<b >x")}},
        {"close without open", "a</b>b", {plain("a</b>b")}},
        {"mismatched close stays inside the open tag", "<b>x</i>y</b>z",
         {styled("x</i>y", std::nullopt, true), plain("z")}},
        {"crossed tags: only the innermost closes",
         "<b><i>x</b></i>y",
         {styled("x</b>", std::nullopt, true, true), styled("y", std::nullopt, true)}},
        {"lone angle brackets", "a < b > c", {plain("a < b > c")}},
        {"angle bracket before a real tag", "a < b <b>c</b>", {plain("a < b "), styled("c", std::nullopt, true)}},
        {"unterminated tag", "x<b", {plain("x<b")}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseRichText(c.markup), c.runs);
    }
}

TEST(RichTextStrip, LeavesTheVisibleText) {
    struct Case {
        std::string markup;
        std::string visible;
    };
    // Stripping follows the same rules as parsing: a tag that was understood disappears, while a
    // refused one such as size -3 counts as visible text and stays with its closing tag.
    for (const Case& c : std::initializer_list<Case>{
             {"", ""},
             {"<color=lime>abc</color>", "abc"},
             {"<size=-3>x</size>", "<size=-3>x</size>"},
             {"<b><i>deep</i></b> and <color=#ff0000ff>red</color>", "deep and red"},
             {"<b>x</i>", "x</i>"},
             {"<color=darkblue>Level 3</color>: <size=40>goal</size>", "Level 3: goal"},
         }) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(stripRichText(c.markup), c.visible);
    }
}

TEST(RichTextColor, KnowsTheLogColourNamesAndHexForms) {
    // Every name of the log-colour enumeration must resolve, or a decorated log line shows its tags.
    for (const char* name : {"aqua", "black", "blue", "brown", "cyan", "darkblue", "fuchsia", "green", "grey",
                             "lightblue", "lime", "magenta", "maroon", "navy", "olive", "purple", "red", "silver",
                             "teal", "white", "yellow", "orange"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(colorByName(name).has_value());
    }
    struct Case {
        std::string text;
        std::optional<Rgba> color;
    };
    // Hex 80 is 128 of 255, slightly more than 0.5, so the plain constant 0.5 would not match.
    const float half = 128.f / 255.f;
    // In the short forms each digit is doubled: the last 8 of #0f08 becomes 88, which is 136, so
    // alpha is 136/255. Other digit counts, such as 2 or 7, are refused, and hex digits without
    // the leading # are no colour either.
    for (const Case& c : std::initializer_list<Case>{
             {"darkblue", Rgba{0, 0, 160.f / 255.f, 1}},
             {"green", Rgba{0, half, 0, 1}},
             {"orange", Rgba{1, 165.f / 255.f, 0, 1}},
             {"GREY", Rgba{half, half, half, 1}},
             {"#ff000080", Rgba{1, 0, 0, half}},
             {"#0f08", Rgba{0, 1, 0, 136.f / 255.f}},
             {"", std::nullopt},
             {"#", std::nullopt},
             {"#12", std::nullopt},
             {"#1234567", std::nullopt},
             {"#gggggg", std::nullopt},
             {"reddish", std::nullopt},
             {"ff0000", std::nullopt},
         }) {
        SCOPED_TRACE(c.text);
        auto got = colorByName(c.text);
        // This must stop the test on a mismatch, because the comparisons below dereference both
        // sides. Once both agree, testing one of them for a value is enough.
        ASSERT_EQ(got.has_value(), c.color.has_value());
        if (!got) continue;
        EXPECT_FLOAT_EQ(got->r, c.color->r);
        EXPECT_FLOAT_EQ(got->g, c.color->g);
        EXPECT_FLOAT_EQ(got->b, c.color->b);
        EXPECT_FLOAT_EQ(got->a, c.color->a);
    }
}

TEST(RichTextAnsi, TurnsStylesIntoTerminalCodes) {
    struct Case {
        std::string markup;
        std::string ansi;
    };
    // A run's codes share one sequence in the order bold 1, italic 3, colour 38;2;r;g;b, and a
    // styled run ends with the reset code 0 before the next one begins. So bold #ff8000 gives
    // 1;38;2;255;128;0. Size has no terminal code and leaves the text bare, without even a reset.
    for (const Case& c : std::initializer_list<Case>{
             {"plain <u>text</u>", "plain <u>text</u>"},
             {"<color=lime>abc</color>", "\x1b[38;2;0;255;0mabc\x1b[0m"},
             {"a<b>b</b>c", "a\x1b[1mb\x1b[0mc"},
             {"<b><i>x</i></b>", "\x1b[1;3mx\x1b[0m"},
             {"<b><color=#ff8000>x</color></b>", "\x1b[1;38;2;255;128;0mx\x1b[0m"},
             {"<size=30>big</size> end", "big end"},
             {"<i>open", "\x1b[3mopen\x1b[0m"},
             {"<color=red>a</color><color=blue>b</color>", "\x1b[38;2;255;0;0ma\x1b[0m\x1b[38;2;0;0;255mb\x1b[0m"},
         }) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(richTextToAnsi(c.markup), c.ansi);
    }
}

}  // namespace
}  // namespace gh
