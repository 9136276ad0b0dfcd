/*
 * Ties the AnimEvents class to the component name that scene data uses.
 */
#include "presentation/AnimEventComponents.h"

#include "platform/scene/Binder.h"
#include "presentation/AnimEvents.h"

namespace gh {

void registerAnimEventComponents() { registerComponent<AnimEvents>("AnimEvents"); }

}  // namespace gh
