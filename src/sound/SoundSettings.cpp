/*
 * Runs the settings panel's two switches: it changes the class-wide values in SoundManager, shows
 * or hides the matching "off" marker and stores the result. Start() brings values and markers in
 * line with the store, after which each toggle does its own update. Within a toggle the order
 * matters, because SoundManager reads the switch at the moment a sound is asked for.
 */
#include "sound/SoundSettings.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/storage/PreferenceStore.h"
#include "sound/SoundManager.h"

namespace gh {

namespace {
constexpr const char* kCaller = "SoundSettings";
constexpr const char* kSoundMarker = "SoundOnOff";
constexpr const char* kMusicMarker = "MusicOnOff";

// Callers must still test for null: the fault is reported here, and the toggle then goes on to
// flip, show and store the switch without any sound.
SoundManager* manager() {
    SoundManager* m = SoundManager::Instance();
    if (!m) engine().sceneFault(kCaller, "no SoundManager in the loaded scenes");
    return m;
}
}  // namespace

void SoundSettings::describe(Binder<SoundSettings>& b) {
    b.op("InitialiseSoundSettings", &SoundSettings::InitialiseSoundSettings);
    b.op("SoundOnOff", &SoundSettings::SoundOnOff);
    b.op("MusicOnOff", &SoundSettings::MusicOnOff);
    b.op("SoundVolumeDown", &SoundSettings::SoundVolumeDown);
    b.op("SoundVolumeUp", &SoundSettings::SoundVolumeUp);
    b.op("MusicVolumeDown", &SoundSettings::MusicVolumeDown);
    b.op("MusicVolumeUp", &SoundSettings::MusicVolumeUp);
}

void SoundSettings::Start() { InitialiseSoundSettings(); }

Image* SoundSettings::markerImage(const char* objectName) {
    GameObject* obj = engine().Find(objectName, kCaller);
    if (!obj) return nullptr;
    // The object's own image wins; the first child is looked at only when there is none.
    if (auto* own = obj->GetComponent<Image>()) return own;
    if (GameObject* first = obj->childAtOrNull(0))
        if (auto* image = first->GetComponent<Image>()) return image;
    engine().sceneFault(kCaller, "'" + obj->path() + "' has no marker image (on itself or its first child)");
    return nullptr;
}

void SoundSettings::showMarker(const char* objectName, bool shown) {
    if (Image* image = markerImage(objectName)) image->setEnabled(shown);
}

// Both keys are written even when one switch changed, because the loader ignores "MusicOn" unless
// "SoundOn" exists.
void SoundSettings::storeSwitches() {
    PreferenceStore& store = prefs();
    store.SetInt("SoundOn", SoundManager::soundOn);
    store.SetInt("MusicOn", SoundManager::musicOn);
    store.Save();
}

// The switches are loaded first, since the marker tests read them.
void SoundSettings::InitialiseSoundSettings() {
    SoundManager::loadSwitchesFromPreferences();
    if (SoundManager::soundOn == 0) showMarker(kSoundMarker, true);
    if (SoundManager::musicOn == 0) showMarker(kMusicMarker, true);
    SoundManager::loadVolumesFromPreferences();
    showVolumes();
}

void SoundSettings::SoundOnOff() {
    if (SoundManager::soundOn == 1) {
        SoundManager::soundOn = 0;
        showMarker(kSoundMarker, true);
    } else {
        // Set before the click is requested: Play_ButtonClick() passes the sound switch and would
        // stay silent at 0.
        SoundManager::soundOn = 1;
        if (SoundManager* m = manager()) m->Play_ButtonClick();
        showMarker(kSoundMarker, false);
    }
    storeSwitches();
}

void SoundSettings::MusicOnOff() {
    if (SoundManager::musicOn == 1) {
        // Stopped while the switch still reads on: the stop is gated by the switch it is turning off.
        if (SoundManager* m = manager()) m->Stop_MenuMusic();
        SoundManager::musicOn = 0;
        showMarker(kMusicMarker, true);
    } else {
        // On before the play request, for the same reason as the click in SoundOnOff().
        SoundManager::musicOn = 1;
        if (SoundManager* m = manager()) m->Play_MenuMusic();
        showMarker(kMusicMarker, false);
    }
    storeSwitches();
}

}  // namespace gh
