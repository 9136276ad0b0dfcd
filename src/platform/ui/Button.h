#pragma once
// Button: a control that runs its click handlers when the player taps it. A tap is a press and a
// release on the same button while it is interactable, active and enabled (the event system decides
// that, see EventSystem.h); the button itself catches no presses: an Image or Text raycast target on
// its object or below it does.
//
//   interactable    false: presses do nothing and the image shows disabledColor
//   onClick         scene handlers (UiEvent.h), run in order on a click
//   normalColor, pressedColor, disabledColor
//                   state tints multiplied with the colour of the Image on the same object when it
//                   is drawn; Image::color itself is never changed
//
// Handlers added by code run after the scene ones, in the order they were added. A handler removed
// while a click runs still runs in that click.
#include <functional>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiEvent.h"

namespace gh {

template <class T>
class Binder;

class Button final : public Component {
public:
    static void describe(Binder<Button>& b);

    bool interactable = true;
    UiEvent onClick;
    Color normalColor{1.f, 1.f, 1.f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Code handlers; the id removes it again.
    int addListener(std::function<void()> handler);
    void removeListener(int id);
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // What a completed tap does: the scene handlers in order, then the code handlers. It does not
    // look at `interactable` (the event system does).
    void click();

    // Pressed look while the pointer holds the button down (set by the event system).
    bool pressed() const { return pressed_; }
    void setPressed(bool p) { pressed_ = p; }
    // The state tint: disabled, pressed or normal.
    Color stateTint() const;

    void SetInteractable(bool on) { interactable = on; }

private:
    void OnDisable() override { pressed_ = false; }

    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListenerId_ = 1;
    bool pressed_ = false;
};

}  // namespace gh
