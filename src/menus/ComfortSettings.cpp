/*
 * Flips, applies, stores and displays three settings. The live values sit in the device and the
 * platform's flags, not in the component, so a switch operation reads the current value, sets the
 * opposite, then stores what it reads back and refreshes the markers. applyStoredSettings runs the
 * other way, from preferences to live values, and writes no preference. Update polls the device so
 * that markers are looked up again only when the full-screen state has changed.
 */
#include "menus/ComfortSettings.h"

#include "platform/anim/ReducedMotion.h"
#include "platform/device/Device.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/LargerText.h"
#include "progress/PreferenceKeys.h"

namespace gh {

namespace {
void showMarker(const char* objectName, bool on) {
    GameObject* obj = engine().Find(objectName);  // optional: a panel without the marker shows none
    if (!obj) return;
    if (auto* image = obj->GetComponent<Image>()) image->setEnabled(on);
}

void store(const char* key, bool on) {
    PreferenceStore& s = prefs();
    s.SetInt(key, on ? 1 : 0);
    s.Save();
}
}  // namespace

void ComfortSettings::describe(Binder<ComfortSettings>& b) {
    b.op("FullScreenOnOff", &ComfortSettings::FullScreenOnOff);
    b.op("ReducedMotionOnOff", &ComfortSettings::ReducedMotionOnOff);
    b.op("LargerTextOnOff", &ComfortSettings::LargerTextOnOff);
}

void ComfortSettings::applyStoredSettings() {
    PreferenceStore& s = prefs();
    setReducedMotion(s.GetInt(keys::kReducedMotion, 0) == 1);
    setLargerText(s.GetInt(keys::kLargerText, 0) == 1);
    if (s.HasKey(keys::kFullScreen)) engine().device().setFullScreen(s.GetInt(keys::kFullScreen, 0) == 1);
}

void ComfortSettings::showMarkers() {
    showMarker("FullScreenOn", engine().device().fullScreen());
    showMarker("ReducedMotionOn", reducedMotion());
    showMarker("LargerTextOn", largerText());
}

void ComfortSettings::Start() {
    showMarkers();
    shownFullScreen_ = engine().device().fullScreen();
}

void ComfortSettings::Update() {
    const bool full = engine().device().fullScreen();
    // FullScreenOnOff does not touch shownFullScreen_, so the first Update after it sees a
    // difference, refreshes the markers once more and catches up.
    if (full == shownFullScreen_) return;
    shownFullScreen_ = full;
    showMarkers();
}

void ComfortSettings::FullScreenOnOff() {
    Device& d = engine().device();
    d.setFullScreen(!d.fullScreen());
    // Stores the state read back from the device, not the one asked for, so the preference and the
    // marker come from the same source.
    store(keys::kFullScreen, d.fullScreen());
    showMarkers();
}

void ComfortSettings::ReducedMotionOnOff() {
    setReducedMotion(!reducedMotion());
    store(keys::kReducedMotion, reducedMotion());
    showMarkers();
}

void ComfortSettings::LargerTextOnOff() {
    setLargerText(!largerText());
    store(keys::kLargerText, largerText());
    showMarkers();
}

}  // namespace gh
