// Log decorations and colour names: the exact markup each function writes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/core/RichText.h"
#include "util/Colors.h"
#include "util/StringLoggingExtensions.h"

namespace gh {
namespace {

using SLE = StringLoggingExtensions;

// The place of a name in this array is the number its enum value must have, so a new colour goes
// into both at the same position.
TEST(Colors, EveryValueNamesItselfInOrder) {
    const char* expected[] = {"aqua",   "black",  "blue",  "brown", "cyan",  "darkblue", "fuchsia",
                              "green",  "grey",   "lightblue", "lime", "magenta", "maroon", "navy",
                              "olive",  "purple", "red",   "silver", "teal", "white",    "yellow"};
    // The loop below indexes the array up to kColorsCount, so a length mismatch has to end the
    // test here; an EXPECT would let it read past the end.
    ASSERT_EQ(std::size(expected), static_cast<std::size_t>(kColorsCount));
    for (int i = 0; i < kColorsCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(colorName(static_cast<Colors>(i)), expected[i]);
    }
    // The first number past the last colour and -1 both give an empty name, which pins the range
    // check at both ends.
    EXPECT_EQ(colorName(static_cast<Colors>(kColorsCount)), "");
    EXPECT_EQ(colorName(static_cast<Colors>(-1)), "");
}

// Arguments reach the tag as given: an unknown colour name, a zero or negative size and markup
// inside the message are neither refused nor escaped. The lowest int is written as -2147483647 - 1
// because 2147483648 does not fit an int.
TEST(StringLoggingExtensions, WritesEachTagAroundTheMessage) {
    struct Case {
        std::string got;
        const char* want;
    };
    for (const Case& c : std::initializer_list<Case>{
             {SLE::Colored("abc", Colors::lime), "<color=lime>abc</color>"},
             {SLE::Colored("abc", Colors::darkblue), "<color=darkblue>abc</color>"},
             {SLE::Colored("abc", Colors::aqua), "<color=aqua>abc</color>"},
             {SLE::Colored("abc", Colors::yellow), "<color=yellow>abc</color>"},
             {SLE::Colored("abc", "#ff8800"), "<color=#ff8800>abc</color>"},
             {SLE::Colored("abc", "#FF880080"), "<color=#FF880080>abc</color>"},
             {SLE::Colored("abc", "not a colour"), "<color=not a colour>abc</color>"},
             {SLE::Colored("", Colors::red), "<color=red></color>"},
             {SLE::Sized("abc", 24), "<size=24>abc</size>"},
             {SLE::Sized("abc", 0), "<size=0>abc</size>"},
             {SLE::Sized("abc", -5), "<size=-5>abc</size>"},
             {SLE::Sized("abc", -2147483647 - 1), "<size=-2147483648>abc</size>"},
             {SLE::Bold("abc"), "<b>abc</b>"},
             {SLE::Italics("abc"), "<i>abc</i>"},
             {SLE::Bold(SLE::Colored("level 7", Colors::green)), "<b><color=green>level 7</color></b>"},
             {SLE::Italics("<b>x</b>"), "<i><b>x</b></i>"},
         }) {
        EXPECT_EQ(c.got, c.want);
    }
}

// The decorations are meant for the rich-text reader of the log: a named colour reads as that colour,
// and the message comes back as the only visible text.
TEST(StringLoggingExtensions, ReadsBackAsStyledText) {
    auto runs = parseRichText(SLE::Bold(SLE::Colored("served", Colors::darkblue)));
    // Both tags enclose the whole message, so it must not be split. ASSERT, since runs[0] is read
    // next.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "served");
    EXPECT_TRUE(runs[0].bold);
    ASSERT_TRUE(runs[0].color.has_value());
    auto hex = parseRichText(SLE::Colored("tip", "#0000ff"));
    ASSERT_EQ(hex.size(), 1u);
    // For a hex colour only its presence is checked, not its value.
    ASSERT_TRUE(hex[0].color.has_value());
}

}  // namespace
}  // namespace gh
