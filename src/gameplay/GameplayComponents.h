#pragma once
// Registers the gameplay controller (LevelGenerator) and the tip (TipsCollect) so that scene data
// can name them and their class-wide fields take part in resetClassFields(). Idempotent; call once
// at start-up (and in tests) before a gameplay scene is read, since the registered defaults of the
// class-wide fields are their values at registration.
namespace gh {
void registerGameplayComponents();
}
