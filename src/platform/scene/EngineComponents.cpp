/*
 * Makes AudioSource, Camera and KeyShortcut known under the text names given here, then lets the
 * UI and animation modules add the types they own.
 */
#include "platform/scene/EngineComponents.h"

#include "platform/anim/AnimationComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Camera.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/UiComponents.h"

namespace gh {

void registerEngineComponents() {
    registerComponent<AudioSource>("AudioSource");
    registerComponent<Camera>("Camera");
    registerComponent<KeyShortcut>("KeyShortcut");
    registerUiComponents();
    registerAnimationComponents();
}

}  // namespace gh
