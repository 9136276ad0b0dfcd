/*
 * Starts a career level by writing the mode, world and level into GlobalVariables and then loading
 * the bridge scene. The load call carries no arguments, so the fields must be set before it.
 */
#include "menus/QuickPlay.h"

#include "platform/Binder.h"
#include "platform/Engine.h"
#include "progress/GlobalVariables.h"

namespace gh {

void QuickPlay::describe(Binder<QuickPlay>& b) {
    b.field("world", &QuickPlay::world);
    b.field("level", &QuickPlay::level);
    b.op("PlayCareerLevel", &QuickPlay::PlayCareerLevel);
}

void QuickPlay::PlayCareerLevel() {
    GlobalVariables::GameplayMode = 1;
    GlobalVariables::numberOfWorldSelected = world;
    GlobalVariables::currentLevel = level;
    GlobalVariables::SceneToLoad = 1;
    engine().LoadScene("LoadingGamePlayScene");
}

}  // namespace gh
