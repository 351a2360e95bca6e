#pragma once
// Large RGBA pixel buffers kept for the next image of the same size.
//
// A full-resolution render makes its canvas of the photo's size anew each time, and a buffer of
// that size (96 MB at 24 MP) comes straight from the system: every page of it faults in again on
// its first write, which costs about as much as painting it. Buffers of at least
// kKeptBlockMinPixels pixels made here are therefore not freed at once: the last kKeptBlockLimit
// of them are kept and handed to the next request of exactly the same pixel count, its pages still
// resident. (Offering a kept buffer's pages back to the system with MADV_FREE made the next render
// slower here than a fresh buffer: the first write to each such page is trapped again.) What is
// kept stays resident until the limit pushes it out or keepOnlyPixelBlocksOf frees it.
//
// Each buffer remembers its own pixel count here, so an image that changes its size fields does
// not change what is kept. A buffer that did not come from takePixelBlock may be handed back too
// (it is freed with delete[]), but one that did must be freed only through givePixelBlock.
// Thread-safe.
#include "imaging/SxPackedColor.h"

#include <cstddef>

namespace sx
{
// 20 MB of RGBA: a canvas of a 3001-pixel frame or larger is kept, while the artwork's decoded
// pictures (a texture is 2048 x 2048) are freed as before.
inline constexpr size_t kKeptBlockMinPixels = size_t (5) << 20;
inline constexpr int kKeptBlockLimit = 2;

// A buffer of count pixels, not cleared: a kept one of that count, else a new one.
SxPackedColor* takePixelBlock (size_t count);

// Frees a pixel buffer (null is ignored), or keeps it for a later request when it is a large one
// made by takePixelBlock; the oldest kept block goes when more are kept than the limit.
void givePixelBlock (SxPackedColor* pixels);

// Frees the kept blocks whose pixel count is not count (0 frees them all): before a step that needs
// much memory at once, so that buffers of other sizes do not stay resident beside it.
void keepOnlyPixelBlocksOf (size_t count);

// How many blocks are kept now (for tests).
int keptPixelBlockCount();
} // namespace sx
