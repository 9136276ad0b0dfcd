#pragma once
// Registers the customer components (the patience timer CustomerTimer and the figure's dresser
// CharacterChanger) so that scene data can name them. Idempotent; call once at start-up (and in
// tests) before a scene naming them is read.
namespace gh {
void registerCustomerComponents();
}
