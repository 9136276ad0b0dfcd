#pragma once
// Registers the animation-event component (AnimEvents) so that scene data and prefabs can name it.
// Idempotent; call once at start-up (and in tests).
namespace gh {
void registerAnimEventComponents();
}
