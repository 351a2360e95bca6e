#pragma once
// The pieces medianFilter chooses between. All give the bytes defined in MedianFilter.h.
#include "imaging/kernels/TargetAvx2.h"

#include <cstddef>
#include <cstdint>

namespace sx::median
{
struct Raster
{
    const uint8_t* src;
    uint8_t* dst;
    size_t srcStride, dstStride;
    int width, height, channels;
};

// Rows [ya, yb) with radius 1 or 2 through sorting and selection networks (any channel count).
void filter3x3Rows (const Raster& r, int ya, int yb);
void filter5x5Rows (const Raster& r, int ya, int yb);

// Rows [ya, yb), every column, any radius: per-column histograms with 32-bit counts and window
// counts in 64 bits; edges handled by multiplicities, so the memory does not grow with the radius.
void filterRowsGeneric (const Raster& r, int radius, int ya, int yb);

// Histogram bytes one column of a tile costs (16 coarse and 256 fine 8-bit counts and its offset).
constexpr size_t kTileBytesPerColumn = 16 + 256 + sizeof (int);

// One tile (output columns [xa, xb), rows [ya, yb)) for radius 1..127 with 8-bit column counts and
// 16-bit window counts; needs AVX2. scratch holds at least tileScratchBytes (xb - xa, radius) bytes.
size_t tileScratchBytes (int columns, int radius);
SX_AVX2_FUNCTION void filterTileAvx2 (const Raster& r, int radius, int channel, int xa, int xb, int ya,
                                      int yb, uint8_t* scratch);
} // namespace sx::median
