/*
 * Makes LevelsParser available to scenes under its string name.
 */
#include "progress/LevelComponents.h"

#include "platform/scene/Binder.h"
#include "progress/LevelsParser.h"

namespace gh {

void registerLevelComponents() { registerComponent<LevelsParser>("LevelsParser"); }

}  // namespace gh
