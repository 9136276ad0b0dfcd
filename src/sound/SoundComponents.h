#pragma once
// Registers the sound components (SoundManager, SoundSettings) so that scene data can name
// them and their class-wide fields take part in resetClassFields(). Idempotent; call once at start-up
// (and in tests).
namespace gh {
void registerSoundComponents();
}
