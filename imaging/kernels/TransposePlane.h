#pragma once
// Transposing an 8-bit plane, so that a pass along rows can run as a pass down columns.
#include <cstdint>

// dst (height x width, rows of height bytes) receives src (width x height, rows of width bytes)
// transposed: dst[x * height + y] = src[y * width + x]. The planes must not overlap. Tiles are split
// across threads with parallelFor. Nothing happens when width or height is below 1.
void transposePlane (const uint8_t* src, int width, int height, uint8_t* dst);
