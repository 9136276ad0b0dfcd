/*
 * Gives the level controller, the tips and the level clock the names by which scene data refers to
 * them.
 */
#include "gameplay/GameplayComponents.h"

#include "gameplay/LevelGenerator.h"
#include "gameplay/LevelTimer.h"
#include "gameplay/TipsCollect.h"
#include "platform/scene/Binder.h"

namespace gh {

void registerGameplayComponents() {
    registerComponent<LevelGenerator>("LevelGenerator");
    registerComponent<TipsCollect>("TipsCollect");
    registerComponent<LevelTimer>("LevelTimer");
}

}  // namespace gh
