#pragma once
// ScrollRect: a scroll view. Its content rectangle moves inside a viewport rectangle by dragging and
// by the mouse wheel; with `clamped` set the content never leaves the viewport (content smaller than
// the viewport stays where its pivot puts it: a list pivoted at its top stays at the top). The event
// system drives it (EventSystem.h); the draw list clips everything below the viewport to it.
//
//   content     the moving rectangle (its anchored position is what changes)
//   viewport    the visible window; empty = this object
//   horizontal, vertical   the axes the content may move along
//   clamped     keep the content covering the viewport
//   wheelStep   canvas units per wheel notch (viewport units)
//
// Normalized position, per axis: 0 = the content's left / bottom edge at the viewport's, 1 = its
// right / top edge at the viewport's; so verticalNormalizedPosition 1 shows the top of a list.
//
// Wheel notches: wheel.y > 0 is a notch away from the user (towards the top of the content),
// wheel.x > 0 a tilt to the right. A view that scrolls along one axis only takes either wheel on it.
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gh {

template <class T>
class Binder;

class ScrollRect final : public Component {
public:
    static void describe(Binder<ScrollRect>& b);

    Ref<GameObject> content;
    Ref<GameObject> viewport;
    bool horizontal = true;
    bool vertical = true;
    bool clamped = true;
    float wheelStep = 120.f;

    // The viewport object: `viewport`, or this object when unset.
    GameObject& viewportObject() const;

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float x);
    void setVerticalNormalizedPosition(float y);

    // Moves the content by `delta` viewport units along the allowed axes, then clamps.
    void scrollBy(Vec2 delta);
    // Scrolls by wheel notches (see above).
    void scrollWheel(Vec2 notches);
    // Pulls the content back inside the viewport when `clamped` (also done after Update each frame).
    void clampContent();

    // Dragging with the pointer, in screen pixels: the content follows the pointer from where the
    // drag began.
    void beginDrag(Vec2 px);
    void dragTo(Vec2 px);
    void endDrag() { dragging_ = false; }
    bool dragging() const { return dragging_; }

    // Scene operations.
    void SetVerticalNormalizedPosition(float y) { setVerticalNormalizedPosition(y); }
    void SetHorizontalNormalizedPosition(float x) { setHorizontalNormalizedPosition(x); }

private:
    struct Box {
        Vec2 min, max;
    };
    void LateUpdate() override { clampContent(); }

    // The content's rectangle in viewport units, grown to the viewport's size around the content's
    // pivot along axes where it is smaller.
    Box contentBox() const;
    Box viewBox() const;
    // How far the content has to move (viewport units) to be back inside.
    Vec2 clampOffset() const;
    // Moves the content by a viewport-unit delta without clamping.
    void moveContent(Vec2 delta);

    bool dragging_ = false;
    Vec2 dragStartLocal_{};     // pointer, viewport units
    Vec2 dragStartContent_{};   // content anchored position
};

}  // namespace gh
