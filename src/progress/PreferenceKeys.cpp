/*
 * Holds the one table that ties each preference key to its stored type and meaning, and serves it
 * whole or row by row. The rows are compile-time constants built from the names in the header, so
 * the table needs no set-up call and never changes at run time. Both functions hand out access to
 * the same static storage, so the references and pointers they return stay valid for the whole
 * run.
 */
#include "progress/PreferenceKeys.h"

namespace gh {

namespace {
using T = PreferenceStore::Type;

// The size is written out here and in both declarations of preferenceKeys, so a new key means
// changing all of them. One row too many does not compile, but one too few does: the array then
// ends in a row with an empty key, which a search for an empty string would find.
constexpr std::array<PreferenceKey, 32> kKeys{{
    {keys::kCoins, T::Int, "coin balance; its presence marks a run after the first"},
    {keys::kTutorialPassed, T::Int, "1 once the tutorial level is won"},
    {keys::kNumberOfWorldUnlocked, T::Int, "playable worlds, 1..3"},
    {keys::kNumberOfLvl, T::Int, "copied into numberOfLvl at start-up"},
    {keys::kNumberOfUnlockedIngredients, T::Int, "copied into numberOfUnlockedIngredients at start-up"},
    {keys::kNumberOfUnlockedSideFoods, T::Int, "copied into numberOfUnlockedSideFoods at start-up"},
    {keys::kMaxLevelWorld1, T::Int, "zero-based index of the highest open level, world 1"},
    {keys::kMaxLevelWorld2, T::Int, "zero-based index of the highest open level, world 2"},
    {keys::kMaxLevelWorld3, T::Int, "zero-based index of the highest open level, world 3"},
    {keys::kAllLevels, T::Text, "star record of the three worlds (StarRecord.h)"},
    {keys::kRemoveAds, T::Int, "the remove-ads purchase marker when owned"},
    {keys::kDoubleCoins, T::Int, "the double-coins purchase marker when owned"},
    {keys::kChefTimer, T::Float, "championship cooldown left, seconds, when last saved"},
    {keys::kChefPlayed, T::Int, "championship status flag: 0 cooldown running or never stored, 1 over or played"},
    {keys::kVremeQuit, T::Text, "date-time the app last went to the background or quit (Clock.h form)"},
    {keys::kLevelReward, T::Int, "day of the daily-reward cycle, 0..6"},
    {keys::kDailyRewardDate, T::Text, "the day the daily-reward cycle last moved on (Clock.h form, midnight)"},
    {keys::kAppStartedNumber, T::Int, "launch counter for the rate and promotion pop-ups"},
    {keys::kAlreadyRated, T::Int, "1 once the player rated or declined"},
    {keys::kSoundOn, T::Int, "sound-effects switch, 1 on"},
    {keys::kMusicOn, T::Int, "music switch, 1 on"},
    {keys::kSoundVolume, T::Int, "sound effects level, 0..10 (10 when absent)"},
    {keys::kMusicVolume, T::Int, "music level, 0..10 (10 when absent)"},
    {keys::kFullScreen, T::Int, "full screen, 1 on (absent: as the window was started)"},
    {keys::kReducedMotion, T::Int, "reduced motion (no shakes, sparkles or bouncing arrows), 1 on"},
    {keys::kLargerText, T::Int, "larger text, 1 on"},
    {keys::kLocalVersionPromotion, T::Int, "version of the cached promotion archive"},
    {keys::kBoostHints, T::Int, "power-up introduction flag (from level 8)"},
    {keys::kBoostMagnet, T::Int, "power-up introduction flag (from level 32)"},
    {keys::kBoostHappines, T::Int, "power-up introduction flag (from level 48)"},
    {keys::kPowerUpFreezeTime, T::Int, "power-up introduction flag (from level 11, not championship)"},
    {keys::kPowerUpAddTime, T::Int, "power-up introduction flag (from level 21, not championship)"},
}};
}  // namespace

// Returns the table itself, not a copy, in the order of the rows above.
const std::array<PreferenceKey, 32>& preferenceKeys() { return kKeys; }

// Compares the full text, case included: "coins" finds the first row, while "Coins" or "coins "
// gives null. The scan is linear, which suits a table this small.
const PreferenceKey* findPreferenceKey(std::string_view key) {
    for (const PreferenceKey& k : kKeys)
        if (k.key == key) return &k;
    // Callers must test for null before reading the type or meaning.
    return nullptr;
}

}  // namespace gh
