#pragma once
// ComfortSettings: the comfort switches of the settings panel — full screen, reduced motion and
// larger text — each persisted as an int, 1 on ("FullScreen", "ReducedMotion", "LargerText").
//
// Full screen is the device's wish (Device::fullScreen; the windowed back end follows it, and its
// own full-screen key changes the same wish). Reduced motion and larger text are the class-wide flags
// of platform/anim/ReducedMotion.h and platform/ui/LargerText.h.
//
// Each switch may show a marker that reads "on": the Image on "FullScreenOn", "ReducedMotionOn" or
// "LargerTextOn", enabled while its switch is on. A panel without a marker object shows none. While
// the panel is up, its full-screen marker follows the device's wish as it changes elsewhere (the
// full-screen key, a switch the window refused).
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;

class ComfortSettings final : public Component {
public:
    static void describe(Binder<ComfortSettings>& b);

    // The stored switches applied: reduced motion and larger text from their keys (off when absent);
    // full screen only when its key is stored, so a first start keeps the window it was given.
    static void applyStoredSettings();

    // Each flips its switch, applies it, shows its marker, stores it and flushes.
    void FullScreenOnOff();
    void ReducedMotionOnOff();
    void LargerTextOnOff();

    static void showMarkers();

private:
    void Start() override;
    void Update() override;

    bool shownFullScreen_ = false;
};

}  // namespace gh
