#pragma once
// Registers the animation component type (Animator) so that scene data can name it. Idempotent;
// the app and tests call it once.
namespace gh {
void registerAnimationComponents();
}
