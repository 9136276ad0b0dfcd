/*
 * Registers the two sound components with the scene layer, each under its class name spelled as
 * text.
 */
#include "presentation/PresentationComponents.h"

#include "platform/scene/Binder.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundSettings.h"

namespace gh {

void registerPresentationComponents() {
    registerComponent<SoundManager>("SoundManager");
    registerComponent<SoundSettings>("SoundSettings");
}

}  // namespace gh
