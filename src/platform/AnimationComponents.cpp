/*
 * Registers the Animator component type under the name "Animator".
 */
#include "platform/AnimationComponents.h"

#include "platform/Animator.h"
#include "platform/Binder.h"

namespace gh {

void registerAnimationComponents() { registerComponent<Animator>("Animator"); }

}  // namespace gh
