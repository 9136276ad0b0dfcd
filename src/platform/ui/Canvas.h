#pragma once
// Canvas: the root of a 2D interface tree. It scales its units to the screen the way a
// "scale with screen size" canvas does: the scale factor blends, in log space, the ratio of the
// screen width to the reference width and of the screen height to the reference height,
//     s = 2 ^ lerp(log2(screenW / referenceWidth), log2(screenH / referenceHeight), matchWidthOrHeight)
// and the canvas' own rectangle is made to cover the screen: size = screen / s canvas units, scale s,
// its bottom-left corner at pixel (0, 0). Children lay out against that rectangle, so a child
// anchored to a corner stays in that corner on every screen shape.
//
// The fitting runs when the canvas wakes or is enabled, every frame after Update, and on demand
// (fit()), so layout is right before the first frame is drawn.
//
// A Canvas below another canvas is a nested canvas: it leaves its rectangle alone and is drawn with
// its parent canvas, in child order. Top-level canvases are drawn in sortingOrder (lower first), then
// in scene order.
#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace gh {

template <class T>
class Binder;

class Canvas final : public Component {
public:
    static void describe(Binder<Canvas>& b);

    float referenceWidth = 1920.f;   // canvas units
    float referenceHeight = 1080.f;  // canvas units
    float matchWidthOrHeight = 0.5f;  // 0 = follow the width, 1 = follow the height
    // "MatchWidthOrHeight" (the blend above) or "Expand": the whole reference rectangle stays on any
    // screen shape (the smaller of the two scales), edge-anchored parts moving out to the screen's edges.
    std::string screenMatchMode = "MatchWidthOrHeight";
    int sortingOrder = 0;

    // Sets this object's rectangle, scale and position to cover the screen (see above). Does
    // nothing for a nested canvas.
    void fit();
    // Pixels per canvas unit on the current screen.
    float scaleFactor() const;
    // Canvas units measured from the canvas' bottom-left corner <-> screen pixels (origin bottom-left).
    Vec2 canvasToScreen(Vec2 canvasUnits) const;
    Vec2 screenToCanvas(Vec2 px) const;

    // True when no ancestor carries a Canvas.
    bool isTopLevel() const;
    // Returns the top-level canvas an object is drawn with (its own or its nearest ancestor's), null
    // when the object is not below any canvas.
    static Canvas* of(const GameObject& obj);

    // The scale factor for a screen and reference size (used by fit()).
    static float scaleFor(float screenW, float screenH, float refW, float refH, float match);

private:
    void Awake() override { fit(); }
    void OnEnable() override { fit(); }
    void LateUpdate() override { fit(); }
};

}  // namespace gh
