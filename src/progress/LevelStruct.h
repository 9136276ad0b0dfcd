#pragma once
// LevelStruct: one entry of the career level table (see LevelsParser). A plain value record: readers
// copy it out of the table; nothing points into the table.
//
// One entry serves level n of all three worlds: goal and unlocked item are shared, only the unlock
// pop-up's title and message differ per world.
#include <string>

#include "platform/scene/FieldTraits.h"

namespace gh {

struct LevelStruct {
    int levelNumber = 0;        // the level's number as written in the file; informative, never a lookup key
    int levelGoal = 0;          // score (points from meal prices and tips) that wins the level
    int levelUnlockedItem = 0;  // 0: nothing new; k >= 1: item k, picture k - 1 of the world's unlock list
    std::string levelUnlockedTitleWorld1;
    std::string levelUnlockedMessageWorld1;
    std::string levelUnlockedTitleWorld2;
    std::string levelUnlockedMessageWorld2;
    std::string levelUnlockedTitleWorld3;
    std::string levelUnlockedMessageWorld3;

    static void describeRecord(RecordBinder<LevelStruct>& r) {
        r.field("levelNumber", &LevelStruct::levelNumber);
        r.field("levelGoal", &LevelStruct::levelGoal);
        r.field("levelUnlockedItem", &LevelStruct::levelUnlockedItem);
        r.field("levelUnlockedTitleWorld1", &LevelStruct::levelUnlockedTitleWorld1);
        r.field("levelUnlockedMessageWorld1", &LevelStruct::levelUnlockedMessageWorld1);
        r.field("levelUnlockedTitleWorld2", &LevelStruct::levelUnlockedTitleWorld2);
        r.field("levelUnlockedMessageWorld2", &LevelStruct::levelUnlockedMessageWorld2);
        r.field("levelUnlockedTitleWorld3", &LevelStruct::levelUnlockedTitleWorld3);
        r.field("levelUnlockedMessageWorld3", &LevelStruct::levelUnlockedMessageWorld3);
    }

    bool operator==(const LevelStruct&) const = default;
};

}  // namespace gh
