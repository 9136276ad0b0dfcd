// Unchanged frames are recognised; any change that shows is not missed.
#include <gtest/gtest.h>

#include <functional>

#include "platform/sdl/DrawListCompare.h"

namespace gh {
namespace {

// Checks the two ways of telling draw lists apart, sameDrawList and drawListHash, and the
// interning of picture names. The list tests start from sample(), change something in a fresh copy
// and compare the results. Item 0 must stay the quad and item 1 the text, because the tests reach
// them with std::get, which throws when the variant holds another type.
DrawList sample() {
    DrawList l;
    DrawQuad q;
    q.picture = "ui/button";
    q.corners[0] = {0, 0};
    q.corners[1] = {10, 0};
    q.corners[2] = {10, 10};
    q.corners[3] = {0, 10};
    l.items.push_back(q);
    DrawText t;
    t.markup = "Hello";
    t.box = {0, 0, 100, 40};
    l.items.push_back(t);
    return l;
}

TEST(DrawListCompare, EveryVisibleChangeCounts) {
    auto quad = [](DrawList& l) -> DrawQuad& { return std::get<DrawQuad>(l.items[0]); };
    auto text = [](DrawList& l) -> DrawText& { return std::get<DrawText>(l.items[1]); };
    // An entry works only if its value differs from what sample() leaves in that field. A new
    // default in DrawQuad or DrawText can therefore make an entry fail while the comparison is
    // still right.
    const std::vector<std::pair<const char*, std::function<void(DrawList&)>>> changes{
        {"width", [](DrawList& l) { l.width = 1280; }},
        {"clear", [](DrawList& l) { l.clear.g = 0.5f; }},
        {"item added", [](DrawList& l) { l.items.push_back(DrawQuad{}); }},
        {"order", [](DrawList& l) { std::swap(l.items[0], l.items[1]); }},
        {"picture", [&](DrawList& l) { quad(l).picture = "ui/panel"; }},
        {"corner", [&](DrawList& l) { quad(l).corners[2].y = 11; }},
        {"tint", [&](DrawList& l) { quad(l).tint.a = 0.5f; }},
        {"fill method", [&](DrawList& l) { quad(l).fill = FillMethod::Radial360; }},
        {"fill amount", [&](DrawList& l) { quad(l).fillAmount = 0.5f; }},
        {"fill origin", [&](DrawList& l) { quad(l).fillOrigin = 1; }},
        {"fill direction", [&](DrawList& l) { quad(l).fillClockwise = false; }},
        {"quad clip", [&](DrawList& l) { quad(l).clip = PixelRect{0, 0, 5, 5}; }},
        {"markup", [&](DrawList& l) { text(l).markup = "Hellp"; }},
        {"rich flag", [&](DrawList& l) { text(l).richText = false; }},
        {"box", [&](DrawList& l) { text(l).box.x1 = 101; }},
        {"font size", [&](DrawList& l) { text(l).fontSize = 37; }},
        {"colour", [&](DrawList& l) { text(l).color.r = 0; }},
        {"align", [&](DrawList& l) { text(l).align = TextAlign::UpperLeft; }},
        {"bold", [&](DrawList& l) { text(l).bold = true; }},
        {"outline", [&](DrawList& l) { text(l).outline = Color{}; }},
        {"outline width", [&](DrawList& l) { text(l).outlineWidth = 2; }},
        {"rotation", [&](DrawList& l) { text(l).rotation = 5; }},
        {"text clip", [&](DrawList& l) { text(l).clip = PixelRect{}; }},
    };
    const DrawList base = sample();
    EXPECT_TRUE(sameDrawList(base, sample()));
    EXPECT_EQ(drawListHash(base), drawListHash(sample()));
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        DrawList other = sample();
        change(other);
        EXPECT_FALSE(sameDrawList(base, other));
        // Asked both ways round to catch a comparison that walks only one side: for "item added"
        // the base has two items and the other list three.
        EXPECT_FALSE(sameDrawList(other, base));
        // The back end looks at the fields only when the hashes agree: a change must move the hash.
        EXPECT_NE(drawListHash(base), drawListHash(other));
    }
}

TEST(DrawListCompare, ALabelIsHashedByItsWholeText) {
    // Texts of every length around the hash's 8-byte words, differing only in their last character.
    for (std::size_t n = 1; n <= 17; ++n) {
        SCOPED_TRACE(n);
        DrawList a = sample(), b = sample();
        // At n = 8 the differing character is the last byte of a full word, at n = 9 it stands
        // alone after one word, and at n = 17 it follows two full words.
        std::get<DrawText>(a.items[1]).markup = std::string(n - 1, 'x') + "a";
        std::get<DrawText>(b.items[1]).markup = std::string(n - 1, 'x') + "b";
        EXPECT_NE(drawListHash(a), drawListHash(b));
        // With equal text again the hashes must meet, so the difference above came from the label
        // alone.
        std::get<DrawText>(b.items[1]).markup = std::get<DrawText>(a.items[1]).markup;
        EXPECT_EQ(drawListHash(a), drawListHash(b));
    }
}

TEST(PictureId, ANameIsInternedOnceAndReadBack) {
    // One id is made from a literal and one from a std::string; both must lead to the same index.
    const PictureId a("ui/button"), b(std::string("ui/button")), c("ui/panel");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.index(), b.index());
    EXPECT_FALSE(a == c);
    EXPECT_EQ(a.name(), "ui/button");
    EXPECT_EQ(c.name(), "ui/panel");
    EXPECT_TRUE(PictureId().empty());
    EXPECT_TRUE(PictureId("").empty());
    EXPECT_EQ(PictureId().name(), "");
    EXPECT_FALSE(a.empty());
}

}  // namespace
}  // namespace gh
