#pragma once
// Registration of every component type the scenes may name: the engine's own and each game
// subsystem's. Scene files can only be read after this ran. Idempotent; call once at start-up (tests
// may call it again).
namespace gh {
void registerAllComponents();
}
