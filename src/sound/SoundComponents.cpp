/*
 * Ties the sound components' scene names to their classes; a renamed string no longer matches
 * scene data.
 */
#include "sound/SoundComponents.h"

#include "platform/scene/Binder.h"
#include "sound/SoundManager.h"
#include "sound/SoundSettings.h"

namespace gh {

void registerSoundComponents() {
    registerComponent<SoundManager>("SoundManager");
    registerComponent<SoundSettings>("SoundSettings");
}

}  // namespace gh
