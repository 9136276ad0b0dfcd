/*
 * Registers the engine's component types by name: audio, camera and key shortcut directly, then
 * the UI and animation sets through their own functions.
 */
#include "platform/EngineComponents.h"

#include "platform/AnimationComponents.h"
#include "platform/AudioSource.h"
#include "platform/Binder.h"
#include "platform/Camera.h"
#include "platform/KeyShortcut.h"
#include "platform/UiComponents.h"

namespace gh {

void registerEngineComponents() {
    registerComponent<AudioSource>("AudioSource");
    registerComponent<Camera>("Camera");
    registerComponent<KeyShortcut>("KeyShortcut");
    registerUiComponents();
    registerAnimationComponents();
}

}  // namespace gh
