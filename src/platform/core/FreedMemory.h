#pragma once
// How much freed heap the process keeps resident.
//
// glibc starts by giving blocks of 128 KiB and more mappings of their own, returned to the system
// when freed, and by trimming a heap's free top beyond 128 KiB. But each time such a block is freed
// it raises both thresholds to that block's size (and twice it, up to 32 and 64 MiB): once a 16 MiB
// raster has been let go, rasters, cairo's surfaces and sound buffers all come from the heaps, and
// up to 32 MiB free at the top of each heap stays resident. Every worker thread allocates from an
// arena of its own, so the renderer's rasterising workers and the sound library's rendering ones
// left some 50 MiB of freed memory resident in a level at 1920 × 1080. Fixed thresholds keep the
// starting behaviour for the whole run: a large block goes back to the system when it is freed.
namespace gh {

// Fixes the thresholds (blocks of 128 KiB and more mapped apart, a heap's free top trimmed beyond
// 1 MiB). For the desktop game, once at start; a no-op where the C library has no such settings.
void keepFreedMemoryShort();

}  // namespace gh
