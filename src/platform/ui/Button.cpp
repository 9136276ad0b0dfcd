/*
 * Runs a button's bound onClick event, then its registered listeners, and picks the tint for its
 * current state.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/scene/Binder.h"

namespace gh {

void Button::describe(Binder<Button>& b) {
    b.field("interactable", &Button::interactable);
    b.field("onClick", &Button::onClick);
    b.field("normalColor", &Button::normalColor);
    b.field("pressedColor", &Button::pressedColor);
    b.field("disabledColor", &Button::disabledColor);
    b.op("Click", &Button::click);
    b.op("SetInteractable", &Button::SetInteractable);
}

// Removal leaves the id counter alone, so an old id does not match a later listener.
int Button::addListener(std::function<void()> handler) {
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(handler));
    return id;
}

void Button::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::click() {
    onClick.invoke();
    // Handlers may add or remove listeners (or destroy this object's tree): run a copy.
    auto listeners = listeners_;
    // A listener removed during this loop still runs; one added waits for the next click.
    for (auto& [id, fn] : listeners)
        if (fn) fn();
}

// Disabled wins over pressed: a button switched off while held shows disabledColor.
Color Button::stateTint() const {
    if (!interactable) return disabledColor;
    if (pressed_) return pressedColor;
    return normalColor;
}

}  // namespace gh
