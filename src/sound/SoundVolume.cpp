// The player's sound and music levels of SoundManager.
#include <algorithm>

#include "platform/storage/PreferenceStore.h"
#include "sound/SoundManager.h"

namespace gh {

// Both levels start at the top, so a player who has stored nothing hears the scene's own volumes.
int SoundManager::musicVolume = SoundManager::kMaxVolume;
int SoundManager::soundVolume = SoundManager::kMaxVolume;

namespace {
// The keys are spelt as in the preference key table (progress/PreferenceKeys.h), above sound.
int clampVolume(int v) { return std::clamp(v, 0, SoundManager::kMaxVolume); }
}  // namespace

// Unlike the switches, each key is tested by itself, so one may be stored without the other. A
// stored 14 becomes 10 and a stored -3 becomes 0.
void SoundManager::loadVolumesFromPreferences() {
    PreferenceStore& store = prefs();
    if (store.HasKey("SoundVolume")) soundVolume = clampVolume(store.GetInt("SoundVolume", kMaxVolume));
    if (store.HasKey("MusicVolume")) musicVolume = clampVolume(store.GetInt("MusicVolume", kMaxVolume));
}

void SoundManager::applyVolumes() {
    // The cast comes before the division: level 7 gives 0.7, whereas 7 / 10 in integers would give
    // 0. Clamping again covers values assigned directly to the public fields.
    const float music = static_cast<float>(clampVolume(musicVolume)) / kMaxVolume;
    const float effects = static_cast<float>(clampVolume(soundVolume)) / kMaxVolume;
    const Ref<AudioSource>* musicSources[] = {&menuMusic, &gameplayMusic};
    // A newly added effect source must be listed here too, or the player's level never reaches it
    // through this method.
    const Ref<AudioSource>* effectSources[] = {
        &buttonClick, &Ingredient, &WrongIngredient, &SideFood, &CustomerArrival, &CustomerMadDeparting,
        &CustomerMad, &CustomerHappyDeparting, &UnlockNewItem, &Coins, &NoMoney, &PowerUp, &Boost, &Win, &Lose,
        &TimeCountDown, &TipsCollect, &SpecialOffer, &WorldChosse, &LoadingArrival, &LoadingDeparting, &LockedItem};
    for (const Ref<AudioSource>* s : musicSources)
        if (*s) (*s)->setLevel(music);
    for (const Ref<AudioSource>* s : effectSources)
        if (*s) (*s)->setLevel(effects);
}

}  // namespace gh
