#pragma once
// The component types the gameplay and the layers below it register: what a gameplay test's scene may name.
#include "gameplay/CharacterComponents.h"
#include "gameplay/CustomerComponents.h"
#include "gameplay/GameplayComponents.h"
#include "menus/MenuLayerComponents.h"

namespace gh::test {

inline void registerGameplayLayerComponents() {
    registerMenuLayerComponents();
    registerCharacterComponents();
    registerCustomerComponents();
    registerGameplayComponents();
}

}  // namespace gh::test
