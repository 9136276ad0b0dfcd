/*
 * Registers the UI component types by name, after adding a reset hook for the particle emitters'
 * seed counter.
 */
#include "platform/UiComponents.h"

#include "platform/Binder.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/ParticleEmitter.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"

namespace gh {

void registerUiComponents() {
    // The initialiser of this static runs on the first call only, so calling again registers the
    // types again but doesn't add a second hook.
    static const bool once = [] {
        // Per-emitter seeds count emitters from the start of the process.
        TypeRegistry::instance().addResetHook("ParticleEmitter.seeds", &ParticleEmitter::resetSeedCounter);
        return true;
    }();
    (void)once;
    registerComponent<Canvas>("Canvas");
    registerComponent<Image>("Image");
    registerComponent<Text>("Text");
    registerComponent<Button>("Button");
    registerComponent<ScrollRect>("ScrollRect");
    registerComponent<ParticleEmitter>("ParticleEmitter");
}

}  // namespace gh
