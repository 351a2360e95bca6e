#pragma once
// Edge detection on 8-bit planes: the Sobel gradient magnitude and a two-level threshold.
#include <cstddef>
#include <cstdint>

class SxImageAlphaByte;

// dst receives the Sobel magnitude of src (both width x height, rows srcStride / dstStride bytes
// apart): min(|gx| + |gy|, 255) with the 3 x 3 Sobel kernels, and 0 on the one-pixel outer frame
// (rows 0 and height - 1, columns 0 and width - 1). src and dst must not overlap. Rows are split
// across threads. Nothing happens when width or height is below 1.
void sobelEdges (const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int width,
                 int height);

// The same on images; source and target may be one image (the source is then read from a copy).
// The target must have the source's size; a target of another size is left as it is.
void sobelEdgesPlane (const SxImageAlphaByte& source, SxImageAlphaByte& target);

// In place: every byte p becomes value when low <= p < high, else value XOR 255 (255 - value).
void thresholdPlane (SxImageAlphaByte& image, int32_t low, int32_t high, uint8_t value);
