#include "progress/PreferenceKeys.h"

namespace gh {

namespace {
using T = PreferenceStore::Type;

constexpr std::array<PreferenceKey, 27> kKeys{{
    {"coins", T::Int, "coin balance; its presence marks a run after the first"},
    {"tutorialPassed", T::Int, "1 once the tutorial level is won"},
    {"numberOfWorldUnlocked", T::Int, "playable worlds, 1..3"},
    {"numberOfLvl", T::Int, "copied into numberOfLvl at start-up"},
    {"numberOfUnlockedIngredients", T::Int, "copied into numberOfUnlockedIngredients at start-up"},
    {"numberOfUnlockedSideFoods", T::Int, "copied into numberOfUnlockedSideFoods at start-up"},
    {"maxLevelWorld1", T::Int, "zero-based index of the highest open level, world 1"},
    {"maxLevelWorld2", T::Int, "zero-based index of the highest open level, world 2"},
    {"maxLevelWorld3", T::Int, "zero-based index of the highest open level, world 3"},
    {"AllLevels", T::Text, "star record of the three worlds (StarRecord.h)"},
    {"RemoveAds", T::Int, "the remove-ads purchase marker when owned"},
    {"DoubleCoins", T::Int, "the double-coins purchase marker when owned"},
    {"ChefTimer", T::Float, "championship cooldown left, seconds, when last saved"},
    {"ChefPlayed", T::Int, "championship status flag: 0 cooldown running or never stored, 1 over or played"},
    {"VremeQuit", T::Text, "date-time the app last went to the background or quit (Clock.h form)"},
    {"LevelReward", T::Int, "day of the daily-reward cycle, 0..6"},
    {"DailyRewardDate", T::Text, "the day the daily-reward cycle last moved on (Clock.h form, midnight)"},
    {"appStartedNumber", T::Int, "launch counter for the rate and promotion pop-ups"},
    {"alreadyRated", T::Int, "1 once the player rated or declined"},
    {"SoundOn", T::Int, "sound-effects switch, 1 on"},
    {"MusicOn", T::Int, "music switch, 1 on"},
    {"localVersionPromotion", T::Int, "version of the cached promotion archive"},
    {"BoostHints", T::Int, "power-up introduction flag (from level 8)"},
    {"BoostMagnet", T::Int, "power-up introduction flag (from level 32)"},
    {"BoostHappines", T::Int, "power-up introduction flag (from level 48)"},
    {"PowerUpFreezeTime", T::Int, "power-up introduction flag (from level 11, not championship)"},
    {"PowerUpAddTime", T::Int, "power-up introduction flag (from level 21, not championship)"},
}};
}  // namespace

const std::array<PreferenceKey, 27>& preferenceKeys() { return kKeys; }

const PreferenceKey* findPreferenceKey(std::string_view key) {
    for (const PreferenceKey& k : kKeys)
        if (k.key == key) return &k;
    return nullptr;
}

}  // namespace gh
