#include "platform/EngineComponents.h"

#include "platform/AudioSource.h"
#include "platform/Binder.h"
#include "platform/Camera.h"

namespace gh {

void registerEngineComponents() {
    registerComponent<AudioSource>("AudioSource");
    registerComponent<Camera>("Camera");
}

}  // namespace gh
