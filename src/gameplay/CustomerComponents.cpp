/*
 * Gives the patience timer and the figure's dresser the component names that scene data uses.
 */
#include "gameplay/CustomerComponents.h"

#include "gameplay/CharacterChanger.h"
#include "gameplay/CustomerTimer.h"
#include "platform/scene/Binder.h"

namespace gh {

void registerCustomerComponents() {
    registerComponent<CustomerTimer>("CustomerTimer");
    registerComponent<CharacterChanger>("CharacterChanger");
}

}  // namespace gh
