#include "platform/sdl/DrawListCompare.h"

namespace gh {
namespace {

bool same(const PixelRect& a, const PixelRect& b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; }

bool same(const std::optional<PixelRect>& a, const std::optional<PixelRect>& b) {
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
    if (a.index() != b.index()) return false;
    if (const auto* q = std::get_if<DrawQuad>(&a)) return same(*q, std::get<DrawQuad>(b));
    return same(std::get<DrawText>(a), std::get<DrawText>(b));
}

}  // namespace

bool sameDrawList(const DrawList& a, const DrawList& b) {
    if (a.width != b.width || a.height != b.height || !(a.clear == b.clear) || a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (!same(a.items[i], b.items[i])) return false;
    return true;
}

}  // namespace gh
