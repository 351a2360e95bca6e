#pragma once
// Box-average blurs of 8-bit planes: a plain box blur whose cost per pixel does not depend on the
// radius, and two blurs for fractional radii built from it.
//
// Contract shared by every function here: source and target have the same size (where they do
// not, only the overlap is filtered); an empty plane (width or height 0 or less) leaves the target
// unchanged; source and target may be one plane, the result is then the same as into a second
// plane. The result never depends on the number of threads used.
#include <cstdint>
#include <functional>

class SxImageAlphaByte;
struct SxBounds;

// Box average over the (2r + 1)^2 window around each pixel, r = trunc(radius + 0.5) in single
// precision, clipped to the plane and divided (single precision, truncated) by the number of pixels
// it covers. radius < 1 copies. With an area only its pixels are written (columns trunc(left) ..
// min(trunc(right), width - 1), rows likewise); the windows still read outside it.
void boxBlurPlane (const SxImageAlphaByte& source, SxImageAlphaByte& target, const SxBounds* area,
                   float radius);

// Blur for a fractional radius: below 3 the box averages of the two neighbouring whole radii mixed in
// 1/256 steps; from 3 on two box passes at half the radius. radius <= 0 copies.
void blurPlane (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius);

// Two blurPlane results at the whole radii around the radius, mixed in 1/256 steps.
void blurPlaneSmooth (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius);

namespace sx
{
// The cores over raw planes (pointer, stride); source and target must not overlap.

// Called with each finished target row (y), on the thread that wrote it, while the row is still in
// the cache: lets a caller fuse a per-pixel step into the blur. Rows may finish in any order.
using RowFinish = std::function<void (int y)>;

// Box blur with a whole radius r >= 0 over the columns x0..x1 and rows y0..y1 of the target
// (clamped into the plane); other target pixels keep their values.
void boxBlur8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height, int r,
               int x0, int y0, int x1, int y1, const RowFinish& finish = {});

// boxBlurPlane over a whole plane: radius < 1 copies, otherwise boxBlur8 with r = trunc(radius + 0.5).
void boxBlurPlane8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height,
                    float radius);
void boxBlurPlane8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height,
                    float radius, const RowFinish& finish);

// dst = (dst * (256 - k) + other * k + 127) >> 8 for every pixel, k in 0..256.
void mixPlanes8 (const uint8_t* other, int otherStride, uint8_t* dst, int dstStride, int width, int height,
                 int k);

// A blur core: (src, srcStride, dst, dstStride, width, height, radius).
using PlaneBlurCore = void (*) (const uint8_t*, int, uint8_t*, int, int, int, float);

void blurPlane8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height,
                 float radius);
void blurPlaneSmooth8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height,
                       float radius);
} // namespace sx
