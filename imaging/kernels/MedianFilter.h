#pragma once
// Square median filter of 8-bit images whose cost per pixel does not grow with the radius.
//
// target(x, y) = the (t + 1)-th smallest, t = 2r^2 + 2r, of the source values at
// (clamp(x + i, 0, width - 1), clamp(y + j, 0, height - 1)), i, j = -r .. r, channel by channel:
// pixels beyond an edge repeat the edge pixel. Defined for every size (width or height 1 included)
// and every radius >= 0; radius 0 copies. The result does not depend on how the work is divided
// (stripes, row bands, threads, vector path).
#include <cstdint>

class SxImageAlphaByte;

// Filters a raster of width x height pixels of `channels` (1..4) interleaved bytes; rows start at
// multiples of the strides (in bytes). Source and target must not overlap. Nothing happens when
// width or height is below 1, channels is outside 1..4 or a stride is shorter than a row's pixels;
// a negative radius counts as 0.
// memoryBudget bounds the bytes of column histograms one stripe of work may hold (the work is split
// into narrower stripes, never into a different result).
void medianFilter (const uint8_t* source, uint8_t* target, int width, int height, int sourceStride,
                   int targetStride, int radius, int channels, uint64_t memoryBudget);

// medianFilter on a plane with a budget of 512 KiB. Source and target may be one plane.
void medianFilterPlane (const SxImageAlphaByte& source, SxImageAlphaByte& target, int radius);
