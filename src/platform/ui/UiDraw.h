#pragma once
// The 2D interface as one frame's draw list, and the walk over the interface tree that both drawing
// and hit testing use, so that what is drawn on top is also what catches the pointer.
//
// Order: top-level canvases by sortingOrder (lower first), equal orders in scene order (the current
// scene, then the objects that survive loads); inside a canvas depth first, an object before its
// children, children in child order; on one object its graphics in component order. Inactive objects
// and their subtrees are skipped, and so is the subtree of a disabled Canvas. Objects outside every
// canvas are not part of the interface.
//
// Clipping: the viewport of every active scroll view clips everything below it to its rectangle's
// pixel bounds (nested viewports intersect).
#include <array>
#include <functional>
#include <optional>

#include "platform/ui/DrawList.h"
#include "platform/scene/GameObject.h"

namespace gh {

class Engine;
class Canvas;

struct UiNode {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;     // the top-level canvas it is drawn with
    std::optional<PixelRect> clip;      // pixels; empty = not clipped
};

// Visits the interface objects in draw order.
void forEachUiNode(const Engine& engine, const std::function<void(const UiNode&)>& visit);

// The frame's draw list: images as quads, labels as texts, particles as quads, in draw order.
DrawList buildDrawList(const Engine& engine);
// The same, built into `list` over what an earlier frame left there: the items and their label
// strings keep their storage, so building a frame like the last one allocates nothing.
void buildDrawList(const Engine& engine, DrawList& list);

// The object's rectangle in pixels: bottom-left, bottom-right, top-right, top-left.
std::array<Vec2, 4> worldCorners(const GameObject& obj);
// Axis-aligned pixel bounds of the rectangle.
PixelRect pixelBounds(const GameObject& obj);
// True when the pixel lies on the object's (possibly rotated) rectangle.
bool rectContains(const GameObject& obj, Vec2 px);

}  // namespace gh
