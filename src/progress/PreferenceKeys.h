#pragma once
// The complete table of the game's preference keys: every key any component reads or writes, the
// type it is stored as and what it holds. Keys are spelt exactly as stored ("BoostHappines" and
// "VremeQuit" included); a key outside this table is a mistake.
#include <array>
#include <string_view>

#include "platform/storage/PreferenceStore.h"

namespace gh {

struct PreferenceKey {
    std::string_view key;
    PreferenceStore::Type type;
    std::string_view meaning;
};

// The 27 keys, in the order progress, purchases, championship, daily rewards, launches and rating,
// sound, promotion, power-up introductions.
const std::array<PreferenceKey, 27>& preferenceKeys();
// The row of `key`, or null when the game has no such key.
const PreferenceKey* findPreferenceKey(std::string_view key);

}  // namespace gh
