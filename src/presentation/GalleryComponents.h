#pragma once
// Registers the gallery component so that the Gallery scene can name it. Idempotent; call once at
// start-up (and in tests).
namespace gh {
void registerGalleryComponents();
}
