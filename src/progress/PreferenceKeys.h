#pragma once
// The complete table of the game's preference keys: every key any component reads or writes, the
// type it is stored as and what it holds. Keys are spelt exactly as stored ("BoostHappines" and
// "VremeQuit" included); a key outside this table is a mistake.
#include <array>
#include <string_view>

#include "platform/storage/PreferenceStore.h"

namespace gh {

// The keys by name, for every reader and writer: prefs().SetInt(keys::kCoins, n). The rows of the
// table below are built from these, so a key is spelt in exactly one place.
namespace keys {
inline constexpr char kCoins[] = "coins";
inline constexpr char kTutorialPassed[] = "tutorialPassed";
inline constexpr char kNumberOfWorldUnlocked[] = "numberOfWorldUnlocked";
inline constexpr char kNumberOfLvl[] = "numberOfLvl";
inline constexpr char kNumberOfUnlockedIngredients[] = "numberOfUnlockedIngredients";
inline constexpr char kNumberOfUnlockedSideFoods[] = "numberOfUnlockedSideFoods";
inline constexpr char kMaxLevelWorld1[] = "maxLevelWorld1";
inline constexpr char kMaxLevelWorld2[] = "maxLevelWorld2";
inline constexpr char kMaxLevelWorld3[] = "maxLevelWorld3";
inline constexpr char kAllLevels[] = "AllLevels";
inline constexpr char kRemoveAds[] = "RemoveAds";
inline constexpr char kDoubleCoins[] = "DoubleCoins";
inline constexpr char kChefTimer[] = "ChefTimer";
inline constexpr char kChefPlayed[] = "ChefPlayed";
inline constexpr char kVremeQuit[] = "VremeQuit";
inline constexpr char kLevelReward[] = "LevelReward";
inline constexpr char kDailyRewardDate[] = "DailyRewardDate";
inline constexpr char kAppStartedNumber[] = "appStartedNumber";
inline constexpr char kAlreadyRated[] = "alreadyRated";
inline constexpr char kSoundOn[] = "SoundOn";
inline constexpr char kMusicOn[] = "MusicOn";
inline constexpr char kSoundVolume[] = "SoundVolume";
inline constexpr char kMusicVolume[] = "MusicVolume";
inline constexpr char kFullScreen[] = "FullScreen";
inline constexpr char kReducedMotion[] = "ReducedMotion";
inline constexpr char kLargerText[] = "LargerText";
inline constexpr char kLocalVersionPromotion[] = "localVersionPromotion";
inline constexpr char kBoostHints[] = "BoostHints";
inline constexpr char kBoostMagnet[] = "BoostMagnet";
inline constexpr char kBoostHappines[] = "BoostHappines";
inline constexpr char kPowerUpFreezeTime[] = "PowerUpFreezeTime";
inline constexpr char kPowerUpAddTime[] = "PowerUpAddTime";
}  // namespace keys

struct PreferenceKey {
    std::string_view key;
    PreferenceStore::Type type;
    std::string_view meaning;
};

// The 32 keys, in the order progress, purchases, championship, daily rewards, launches and rating,
// sound and comfort settings, promotion, power-up introductions.
const std::array<PreferenceKey, 32>& preferenceKeys();
// The row of `key`, or null when the game has no such key.
const PreferenceKey* findPreferenceKey(std::string_view key);

}  // namespace gh
