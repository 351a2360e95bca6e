#pragma once
// Transposing an 8-bit plane, so that a pass along rows can run as a pass down columns.
#include <cstdint>

// dst (height x width, rows of height bytes) receives src (width x height, rows of width bytes)
// transposed: dst[x * height + y] = src[y * width + x]. The planes must not overlap. Tiles are split
// across threads with parallelFor. Nothing happens when width or height is below 1.
void transposePlane (const uint8_t* src, int width, int height, uint8_t* dst);

// The same for rows firstRow .. endRow - 1 of such a plane only, on the calling thread: rows holds
// those rows back to back (row y at rows + (y - firstRow) * width), and they land in columns
// firstRow .. endRow - 1 of dst, which nothing else changes. Calls for rows that do not overlap may
// run side by side. Nothing happens unless 0 <= firstRow < endRow <= height.
void transposeRows (const uint8_t* rows, int width, int height, int firstRow, int endRow, uint8_t* dst);
