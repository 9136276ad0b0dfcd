#pragma once
// Registers the engine's own component types (audio sources, cameras, the UI and animators) so that
// scene data can name them. Idempotent.
namespace gh {
void registerEngineComponents();
}
