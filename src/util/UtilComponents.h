#pragma once
// Registers the utility components (PowerFitter, SetSortingLayer, FPS_Counter) so that scene data
// can name them. Idempotent; call once at start-up (and in tests).
namespace gh {
void registerUtilComponents();
}
