/*
 * Moves a content rectangle behind a viewport by changing its anchored position. Measurements and
 * limits are worked out in the viewport's own units, and moveContent converts each resulting move
 * into the units of the content's parent. Wheel and drag input move the content first and clamp it
 * afterwards; LateUpdate clamps again, which catches changes made elsewhere during the frame.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Binder.h"

namespace gh {

namespace {
constexpr float kEpsilon = 0.001f;

// Applies the matrix without its translation, since a displacement must not pick up an object's
// position.
Vec2 linear(const Affine2& m, Vec2 v) { return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y}; }

float& axis(Vec2& v, int i) { return i == 0 ? v.x : v.y; }
float axis(const Vec2& v, int i) { return i == 0 ? v.x : v.y; }
}  // namespace

void ScrollRect::describe(Binder<ScrollRect>& b) {
    b.field("content", &ScrollRect::content);
    b.field("viewport", &ScrollRect::viewport);
    b.field("horizontal", &ScrollRect::horizontal);
    b.field("vertical", &ScrollRect::vertical);
    b.field("clamped", &ScrollRect::clamped);
    b.field("wheelStep", &ScrollRect::wheelStep);
    b.op("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
    b.op("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
}

GameObject& ScrollRect::viewportObject() const { return viewport ? *viewport : gameObject(); }

ScrollRect::Box ScrollRect::viewBox() const {
    const GameObject& v = viewportObject();
    return {v.rectMinLocal(), v.rectMaxLocal()};
}

ScrollRect::Box ScrollRect::contentBox() const {
    const GameObject& c = *content;
    // Maps content units to viewport units by way of world space. All four corners are needed
    // because a rotated content's extremes need not lie at its min and max.
    Affine2 toView = viewportObject().localToWorld().inverse().then(c.localToWorld());
    Vec2 mn = c.rectMinLocal(), mx = c.rectMaxLocal();
    Vec2 corners[4] = {toView.apply(mn), toView.apply({mx.x, mn.y}), toView.apply(mx), toView.apply({mn.x, mx.y})};
    Box b{corners[0], corners[0]};
    for (const Vec2& p : corners) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    Box view = viewBox();
    for (int i = 0; i < 2; ++i) {
        float size = axis(b.max, i) - axis(b.min, i);
        float viewSize = axis(view.max, i) - axis(view.min, i);
        // Growing small content to the viewport's size lets clampOffset treat it like large
        // content. With a viewport 100 high, content 40 high and pivot 1, the 60 spare units all
        // go below, so clamping aligns the top edges.
        if (size < viewSize) {
            float excess = viewSize - size;
            float pivot = axis(c.rect.pivot, i);
            axis(b.min, i) -= excess * pivot;
            axis(b.max, i) += excess * (1 - pivot);
        }
    }
    return b;
}

Vec2 ScrollRect::clampOffset() const {
    Vec2 offset{};
    if (!content) return offset;
    Box c = contentBox(), v = viewBox();
    const bool allowed[2] = {horizontal, vertical};
    for (int i = 0; i < 2; ++i) {
        if (!allowed[i]) continue;
        // The content must start at or before the viewport's min and end at or after its max. With
        // a viewport of 0 to 100 and content from 20 to 220, minOffset is -20, the move that
        // closes the gap. The content box is at least as large as the viewport, so one correction
        // per axis is enough.
        float minOffset = axis(v.min, i) - axis(c.min, i);
        float maxOffset = axis(v.max, i) - axis(c.max, i);
        if (minOffset < -kEpsilon) axis(offset, i) = minOffset;
        else if (maxOffset > kEpsilon) axis(offset, i) = maxOffset;
    }
    return offset;
}

void ScrollRect::moveContent(Vec2 delta) {
    if (!content) return;
    GameObject& c = *content;
    // The delta goes from viewport units to world and then to the parent's units, in which the
    // anchored position is changed. Content without a parent takes the world delta as it is.
    Vec2 world = linear(viewportObject().localToWorld(), delta);
    Vec2 local = c.parent() ? linear(c.parent()->localToWorld().inverse(), world) : world;
    c.rect.anchoredPosition = c.rect.anchoredPosition + local;
}

void ScrollRect::clampContent() {
    if (!clamped || !content) return;
    Vec2 offset = clampOffset();
    if (offset.x != 0 || offset.y != 0) moveContent(offset);
}

Vec2 ScrollRect::normalizedPosition() const {
    if (!content) return {};
    Box c = contentBox(), v = viewBox();
    Vec2 out{};
    for (int i = 0; i < 2; ++i) {
        float hidden = (axis(c.max, i) - axis(c.min, i)) - (axis(v.max, i) - axis(v.min, i));
        float gap = axis(v.min, i) - axis(c.min, i);
        // With nothing hidden there is no range to divide by, so the answer is 1 or 0 according to
        // whether the content's min edge lies below the viewport's. Otherwise a viewport of 0 to
        // 100 over content from -150 to 150 hides 200 with a gap of 150, giving 0.75.
        if (hidden <= kEpsilon) axis(out, i) = gap > kEpsilon ? 1.f : 0.f;
        else axis(out, i) = gap / hidden;
    }
    return out;
}

// Inverse of normalizedPosition: with 200 units hidden and a viewport min of 0, 0.75 puts the
// content's min at -150. It does not consult the horizontal and vertical flags, and an axis with
// nothing hidden stays put.
void ScrollRect::setNormalizedPosition(Vec2 p) {
    if (!content) return;
    Box c = contentBox(), v = viewBox();
    Vec2 delta{};
    for (int i = 0; i < 2; ++i) {
        float hidden = (axis(c.max, i) - axis(c.min, i)) - (axis(v.max, i) - axis(v.min, i));
        if (hidden <= kEpsilon) continue;
        float n = axis(p, i);
        if (clamped) n = std::clamp(n, 0.f, 1.f);
        float targetMin = axis(v.min, i) - n * hidden;
        axis(delta, i) = targetMin - axis(c.min, i);
    }
    moveContent(delta);
}

void ScrollRect::setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }

void ScrollRect::setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::scrollBy(Vec2 delta) {
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    moveContent(delta);
    clampContent();
}

void ScrollRect::scrollWheel(Vec2 notches) {
    // The content moves against the notch: one notch away from the user gives -120 vertically at
    // the default step, lowering the content to show what is above.
    Vec2 d{-notches.x * wheelStep, -notches.y * wheelStep};
    if (vertical && !horizontal) {
        // A tilt to the right reads as "further down the list".
        d = {0.f, std::fabs(notches.x) > std::fabs(notches.y) ? notches.x * wheelStep : -notches.y * wheelStep};
    } else if (horizontal && !vertical) {
        // A notch towards the user reads as "further right".
        d = {std::fabs(notches.y) > std::fabs(notches.x) ? notches.y * wheelStep : -notches.x * wheelStep, 0.f};
    }
    scrollBy(d);
}

void ScrollRect::beginDrag(Vec2 px) {
    if (!content) return;
    dragging_ = true;
    // Stored in viewport units, so dragTo can subtract pointer positions directly whatever the
    // canvas scale.
    dragStartLocal_ = viewportObject().localToWorld().inverse().apply(px);
    dragStartContent_ = content->rect.anchoredPosition;
}

void ScrollRect::dragTo(Vec2 px) {
    if (!dragging_ || !content) return;
    Vec2 d = viewportObject().localToWorld().inverse().apply(px) - dragStartLocal_;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    // Each call starts again from the content's position at beginDrag, so movement lost to
    // clamping does not add up: bringing the pointer back to its start brings the content back
    // too.
    content->rect.anchoredPosition = dragStartContent_;
    moveContent(d);
    clampContent();
}

}  // namespace gh
