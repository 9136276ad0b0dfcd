/*
 * Goes over the same fields of a draw list in two ways: drawListHash feeds them to a Hasher, while
 * sameDrawList compares them and stops at the first difference. The order of the items counts in
 * both. A field added to an item belongs in both its hashItem and its same overload; left out of
 * same(), a change in it would pass for an equal list.
 */
#include "platform/sdl/DrawListCompare.h"

#include <cstring>
#include <string_view>

namespace gh {
namespace {

// A 64-bit multiply-and-rotate mix, one step per word.
class Hasher {
public:
    void add(std::uint64_t v) {
        // Multiplying and rotating after each xor makes the result depend on the order of the
        // words, not just on their values.
        h_ ^= v * 0x9E3779B97F4A7C15ull;
        h_ = (h_ << 27 | h_ >> 37) * 0xC2B2AE3D27D4EB4Full;
    }
    void add(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        add(static_cast<std::uint64_t>(bits));
    }
    void add(Vec2 v) {
        add(v.x);
        add(v.y);
    }
    void add(const Color& c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    void add(const PixelRect& r) {
        add(r.x0);
        add(r.y0);
        add(r.x1);
        add(r.y1);
    }
    void add(const std::optional<PixelRect>& r) {
        // The flag goes in first, so an absent rectangle still adds a word of its own.
        add(static_cast<std::uint64_t>(r.has_value()));
        if (r) add(*r);
    }
    void add(std::string_view s) {
        // The length keeps texts apart that differ only in trailing zero bytes, since the tail is
        // padded with zeros. Eleven bytes add three words: 11, bytes 0 to 7, then bytes 8 to 10
        // with five zero bytes.
        add(static_cast<std::uint64_t>(s.size()));
        size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            add(w);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, s.data() + i, s.size() - i);
        add(tail);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

void hashItem(Hasher& h, const DrawQuad& q) {
    // The leading 1 or 2 separates quads from texts whose fields would yield similar words.
    h.add(std::uint64_t{1});
    h.add(static_cast<std::uint64_t>(q.picture.index()));
    for (const Vec2& c : q.corners) h.add(c);
    h.add(q.tint);
    h.add(static_cast<std::uint64_t>(q.fill));
    h.add(q.fillAmount);
    // Direction takes bit 0 and origin the bits above: origin 2 clockwise gives 5.
    h.add(static_cast<std::uint64_t>(q.fillOrigin) << 1 | (q.fillClockwise ? 1 : 0));
    h.add(q.clip);
}

void hashItem(Hasher& h, const DrawText& t) {
    h.add(std::uint64_t{2});
    h.add(std::string_view(t.markup));
    // Rich text is bit 0, bold bit 1, and the alignment starts at bit 2, so the three cannot
    // overlap.
    h.add(static_cast<std::uint64_t>(t.richText) | static_cast<std::uint64_t>(t.bold) << 1 |
          static_cast<std::uint64_t>(t.align) << 2);
    h.add(t.box);
    h.add(t.fontSize);
    h.add(t.color);
    h.add(static_cast<std::uint64_t>(t.outline.has_value()));
    if (t.outline) h.add(*t.outline);
    h.add(t.outlineWidth);
    h.add(t.rotation);
    h.add(t.clip);
}

bool same(const PixelRect& a, const PixelRect& b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; }

bool same(const std::optional<PixelRect>& a, const std::optional<PixelRect>& b) {
    // Equal flags mean that b holds a value whenever a does, so both can be dereferenced; two
    // empty ones are equal.
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

bool same(const DrawQuad& a, const DrawQuad& b) {
    for (int i = 0; i < 4; ++i)
        if (!(a.corners[i] == b.corners[i])) return false;
    return a.picture == b.picture && a.tint == b.tint && a.fill == b.fill && a.fillAmount == b.fillAmount &&
           a.fillOrigin == b.fillOrigin && a.fillClockwise == b.fillClockwise && same(a.clip, b.clip);
}

bool same(const DrawText& a, const DrawText& b) {
    return a.markup == b.markup && a.richText == b.richText && same(a.box, b.box) && a.fontSize == b.fontSize &&
           a.color == b.color && a.align == b.align && a.bold == b.bold && a.outline == b.outline &&
           a.outlineWidth == b.outlineWidth && a.rotation == b.rotation && same(a.clip, b.clip);
}

bool same(const DrawItem& a, const DrawItem& b) {
    // With equal indices, std::get on b cannot throw for the kind found in a.
    if (a.index() != b.index()) return false;
    if (const auto* q = std::get_if<DrawQuad>(&a)) return same(*q, std::get<DrawQuad>(b));
    return same(std::get<DrawText>(a), std::get<DrawText>(b));
}

}  // namespace

bool sameDrawList(const DrawList& a, const DrawList& b) {
    // Equal item counts keep b.items[i] in range in the loop below.
    if (a.width != b.width || a.height != b.height || !(a.clear == b.clear) || a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (!same(a.items[i], b.items[i])) return false;
    return true;
}

std::uint64_t drawListHash(const DrawList& list) {
    Hasher h;
    // Width fills the upper half and height the lower; going through 32 bits stops a negative
    // height from spreading its sign over the width.
    h.add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(list.width)) << 32 |
          static_cast<std::uint32_t>(list.height));
    h.add(list.clear);
    h.add(static_cast<std::uint64_t>(list.items.size()));
    for (const DrawItem& item : list.items) {
        if (const auto* q = std::get_if<DrawQuad>(&item)) hashItem(h, *q);
        else hashItem(h, std::get<DrawText>(item));
    }
    return h.value();
}

}  // namespace gh
