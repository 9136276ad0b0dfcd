#pragma once
// EventSystem: turns the pointer events of a frame into button clicks and scroll-view movement.
//
//   Press    hit-tests the point; the Button on the hit object or its nearest ancestor (an enabled
//            one) becomes the pressed button when it is interactable; the ScrollRect found the same
//            way becomes the drag candidate.
//   Move     while the pointer is held: once the pointer has left the press point by more than the
//            drag threshold, the candidate scroll view is dragged and the pressed button is let go
//            (a drag is not a tap); the pressed look follows whether the pointer is over the button.
//   Release  clicks the pressed button when the release hit-tests onto that same button and it is
//            still interactable, active and enabled.
//   Wheel    scrolls the scroll view under the pointer.
//
// The hit test sees only what is drawn: active objects, enabled Image or Text components with
// raycastTarget set, in the draw order of UiDraw.h (the last drawn wins), inside any scroll clipping.
// So a button covered by another raycast target cannot be pressed.
//
// installEventSystem() makes an event system the engine's pointer handler; the engine calls it each
// frame after the key edges. It lives as long as the engine keeps the handler.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gh {

class Engine;
class Button;
class GameObject;
class ScrollRect;

class EventSystem {
public:
    explicit EventSystem(Engine& engine) : engine_(engine) {}

    // Movement (pixels) that turns a held press into a drag.
    float dragThreshold = 10.f;

    // Drains the engine's pointer queue and dispatches every event in order.
    void processPointerEvents();

    // Returns the top-most raycast target under the pixel, null when nothing there takes raycasts.
    GameObject* hitTest(Vec2 px) const;
    // Returns the enabled Button on the hit object or its nearest ancestor, null when there is none.
    Button* buttonAt(Vec2 px) const;
    // Returns the enabled ScrollRect on the hit object or its nearest ancestor, null when none.
    ScrollRect* scrollRectAt(Vec2 px) const;

    // Returns the button the pointer went down on, null when none is held or it was destroyed.
    Button* pressedButton() const { return pressed_.get(); }

private:
    void press(Vec2 px);
    void move(Vec2 px);
    void release(Vec2 px);
    void fitCanvases();

    Engine& engine_;
    Ref<Button> pressed_;
    Ref<ScrollRect> dragCandidate_;
    Vec2 pressAt_{};
    bool held_ = false;
    bool dragging_ = false;
};

// Makes a new event system the engine's pointer handler.
void installEventSystem(Engine& engine);

// Hit testing against the running engine (see EventSystem::hitTest). Returns the object, null when
// nothing there takes raycasts.
GameObject* hitTest(Vec2 px);
// Returns the object of the button a press at the pixel would reach, null when none would.
GameObject* buttonAt(Vec2 px);

}  // namespace gh
