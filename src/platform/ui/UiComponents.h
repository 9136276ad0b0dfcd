#pragma once
// Registers the 2D interface component types (Canvas, Image, Text, Button, ScrollRect,
// ParticleEmitter) so that scene data can name them. Idempotent; the app and tests call it once.
namespace gh {
void registerUiComponents();
}
