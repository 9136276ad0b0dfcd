/*
 * Makes the interface component types known by the names that scene data uses, and ties the
 * particle seed counter to the type registry's reset hooks.
 */
#include "platform/ui/UiComponents.h"

#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace gh {

void registerUiComponents() {
    // The static's initialiser runs once per process, so repeated calls add the hook only once,
    // while the registrations below run on every call.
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
