#include "gameplay/GameplayComponents.h"

#include "gameplay/LevelGenerator.h"
#include "gameplay/TipsCollect.h"
#include "platform/Binder.h"

namespace gh {

void registerGameplayComponents() {
    registerComponent<LevelGenerator>("LevelGenerator");
    registerComponent<TipsCollect>("TipsCollect");
}

}  // namespace gh
