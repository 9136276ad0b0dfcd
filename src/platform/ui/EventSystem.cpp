/*
 * Turns queued pointer events into button clicks and scroll movement. Each batch is dispatched in
 * order after the canvases are fitted, and press, move and release share one gesture: the held
 * button, the scroll view that may be dragged, the press point and two flags. A hit test picks the
 * last drawn raycast target under the pixel, and the button or scroll view is then looked for from
 * that object upwards. Starting a drag drops the held button, so the release that ends it clicks
 * nothing.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/device/Input.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDraw.h"

namespace gh {

namespace {

bool isRaycastTarget(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->raycastTarget && img->isDrawn()) return true;
        if (auto* t = dynamic_cast<const Text*>(c.get()); t && t->raycastTarget && t->isDrawn()) return true;
    }
    return false;
}

// The nearest enabled component of type T on the object or its ancestors.
template <class T>
T* nearestEnabled(GameObject* o) {
    // A disabled component is stepped over, so an enabled one further up can still be found.
    for (; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) return t;
    return nullptr;
}

}  // namespace

GameObject* EventSystem::hitTest(Vec2 px) const {
    GameObject* hit = nullptr;
    forEachUiNode(engine_, [&](const UiNode& n) {
        // Nodes come in draw order and each match replaces the one before, so the last drawn
        // target is left in `hit`.
        if (n.clip && !n.clip->contains(px)) return;
        if (isRaycastTarget(*n.object) && rectContains(*n.object, px)) hit = n.object;
    });
    return hit;
}

Button* EventSystem::buttonAt(Vec2 px) const { return nearestEnabled<Button>(hitTest(px)); }

ScrollRect* EventSystem::scrollRectAt(Vec2 px) const { return nearestEnabled<ScrollRect>(hitTest(px)); }

void EventSystem::fitCanvases() {
    // The screen may have changed size since the last frame's fitting; hits use this frame's layout.
    engine_.forEachObject([](GameObject& o) {
        if (o.destroyed()) return;
        if (Canvas* c = o.GetComponent<Canvas>(); c && c->isActiveAndEnabled()) c->fit();
    });
}

void EventSystem::processPointerEvents() {
    // Most frames have no pointer event: an empty queue is not even swapped out (that allocates).
    if (!engine_.input().pointerEventsPending()) return;
    auto events = engine_.input().takePointerEvents();
    fitCanvases();
    for (const auto& e : events) {
        engine_.input().notePointer(e);
        switch (e.kind) {
            case Input::PointerEvent::Kind::Press: press(e.position); break;
            case Input::PointerEvent::Kind::Move: move(e.position); break;
            case Input::PointerEvent::Kind::Release: release(e.position); break;
            case Input::PointerEvent::Kind::Wheel:
                if (ScrollRect* s = scrollRectAt(e.position)) s->scrollWheel(e.wheel);
                break;
        }
    }
}

void EventSystem::press(Vec2 px) {
    // A second press without a release in between would otherwise leave the earlier button looking
    // pressed.
    if (Button* b = pressed_.get()) b->setPressed(false);
    held_ = true;
    dragging_ = false;
    pressAt_ = px;
    Button* b = buttonAt(px);
    // A button that is not interactable still ends the search in buttonAt(), so the press does not
    // pass on to a button above it.
    pressed_.reset(b && b->interactable ? b : nullptr);
    if (pressed_) pressed_->setPressed(true);
    dragCandidate_.reset(scrollRectAt(px));
}

void EventSystem::move(Vec2 px) {
    if (!held_) return;
    // With the default threshold of 10, a move of (6, 8) is exactly 10 pixels and stays a tap,
    // while (8, 8) is about 11.3 and starts a drag.
    if (dragCandidate_ && !dragging_ && std::hypot(px.x - pressAt_.x, px.y - pressAt_.y) > dragThreshold) {
        dragging_ = true;
        dragCandidate_->beginDrag(pressAt_);
        if (Button* b = pressed_.get()) b->setPressed(false);
        pressed_.reset();
    }
    if (dragging_) {
        if (dragCandidate_) dragCandidate_->dragTo(px);
    } else if (Button* b = pressed_.get()) {
        // Sliding off only clears the pressed look. The button stays held, so sliding back
        // restores the look and a release there still clicks.
        b->setPressed(buttonAt(px) == b);
    }
}

void EventSystem::release(Vec2 px) {
    if (!held_) return;
    held_ = false;
    // The gesture state is copied and cleared before click(), so the click handlers run with the
    // gesture already over.
    Ref<Button> pressed = pressed_;
    pressed_.reset();
    if (dragging_ && dragCandidate_) {
        dragCandidate_->dragTo(px);
        dragCandidate_->endDrag();
    }
    dragCandidate_.reset();
    bool wasDrag = dragging_;
    dragging_ = false;
    Button* b = pressed.get();
    if (!b) return;
    b->setPressed(false);
    if (!wasDrag && b->interactable && b->isActiveAndEnabled() && buttonAt(px) == b) b->click();
}

void installEventSystem(Engine& engine) {
    // The handler's lambda shares ownership, which keeps the system and its gesture state alive
    // between frames.
    auto system = std::make_shared<EventSystem>(engine);
    engine.setPointerHandler([system] { system->processPointerEvents(); });
}

// A temporary system is enough because hit testing reads no gesture state.
GameObject* hitTest(Vec2 px) { return EventSystem(engine()).hitTest(px); }

GameObject* buttonAt(Vec2 px) {
    Button* b = EventSystem(engine()).buttonAt(px);
    return b ? &b->gameObject() : nullptr;
}

}  // namespace gh
