// The volume steps of the settings panel.
#include <algorithm>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "sound/SoundManager.h"
#include "sound/SoundSettings.h"

namespace gh {

namespace {
// The keys are spelt as in the preference key table (progress/PreferenceKeys.h), above sound.
void showLevel(const char* objectName, int level) {
    GameObject* obj = engine().Find(objectName);  // optional: a panel without the label shows nothing
    if (!obj) return;
    if (auto* text = obj->GetComponent<Text>()) text->SetText(std::to_string(level));
}
}  // namespace

void SoundSettings::showVolumes() {
    showLevel("SoundVolumeLevel", SoundManager::soundVolume);
    showLevel("MusicVolumeLevel", SoundManager::musicVolume);
}

void SoundSettings::stepVolume(int& level, int step) {
    level = std::clamp(level + step, 0, SoundManager::kMaxVolume);
    if (SoundManager* m = SoundManager::Instance()) m->applyVolumes();
    showVolumes();
    PreferenceStore& store = prefs();
    store.SetInt("SoundVolume", SoundManager::soundVolume);
    store.SetInt("MusicVolume", SoundManager::musicVolume);
    store.Save();
}

void SoundSettings::SoundVolumeDown() { stepVolume(SoundManager::soundVolume, -1); }
void SoundSettings::SoundVolumeUp() { stepVolume(SoundManager::soundVolume, +1); }
void SoundSettings::MusicVolumeDown() { stepVolume(SoundManager::musicVolume, -1); }
void SoundSettings::MusicVolumeUp() { stepVolume(SoundManager::musicVolume, +1); }

}  // namespace gh
