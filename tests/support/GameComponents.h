#pragma once
// Every component type of the engine and of each game subsystem, for tests that load the shipped
// scenes (they name components of every subsystem). Only programs linked to the whole game include it.
// Each layer's list builds on the one below it (menus, then gameplay), so a new component type is
// registered in one place.
#include "gameplay/GameplayLayerComponents.h"
#include "presentation/AnimEventComponents.h"
#include "presentation/FlowComponents.h"
#include "presentation/GalleryComponents.h"

namespace gh::test {

inline void registerGameComponents() {
    registerGameplayLayerComponents();
    registerAnimEventComponents();
    registerFlowComponents();
    registerGalleryComponents();
}

}  // namespace gh::test
