/*
 * Registers the Animator component type under the name "Animator".
 */
#include "platform/anim/AnimationComponents.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Binder.h"

namespace gh {

void registerAnimationComponents() { registerComponent<Animator>("Animator"); }

}  // namespace gh
