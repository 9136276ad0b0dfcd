#pragma once
// FocusNavigator: keyboard focus over the buttons a player could tap, for play without a mouse.
//
// A button can take the focus when a tap at its centre would press it: its centre on the screen,
// active, enabled, interactable and not covered (EventSystem::buttonAt), so a pop-up keeps the focus on its own buttons exactly as
// it keeps the finger. Nothing is focused until a navigation key is pressed, so a mouse player never
// sees a ring.
//
//   Tab          the next button in reading order (rows from the top, then left to right), wrapping
//   arrows       the nearest button in that direction
//   Enter        presses the focused button (Button::click(), as a tap)
//   Space        presses the focused button, unless a KeyShortcut bound to Space can press its own
//                button now (the shortcut wins: it was there first, and a key must press one thing)
// Left and Right are the same: where a KeyShortcut takes them (the world chooser's arrows) they are
// left to it. The focused button that stops being pressable loses the focus (the ring goes).
//
// appendRing() adds the ring (a dark outer and a light inner frame) around the focused button to a
// frame's draw list, above everything else.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/device/Input.h"
#include "platform/ui/DrawList.h"

namespace gh {

class Button;
class Engine;

class FocusNavigator {
public:
    explicit FocusNavigator(Engine& engine) : engine_(engine) {}

    // Reads this frame's key edges; call once a frame after the pointer events.
    void update();
    // The focused button when it can still be pressed, else null.
    Button* focused() const;
    void appendRing(DrawList& list) const;

    // The buttons that could be pressed now, in reading order.
    std::vector<Button*> pressable() const;

private:
    void moveInReadingOrder();
    void moveToward(Vec2 direction);
    bool shortcutTakes(Key key) const;
    void press();

    Engine& engine_;
    Ref<Button> focus_;
};

}  // namespace gh
