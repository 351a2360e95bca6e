#pragma once
// Sharpening of 8-bit planes by the difference from a box blur.
#include <cstdint>

class SxImageAlphaByte;

// destination = clamp(trunc(S + (S - B) * amount)) in double precision, S the source and B its box
// blur (boxBlurPlane at radius * 1.75, single precision). The destination must have the source's
// size (otherwise nothing happens); the two may be one plane. An empty source leaves the
// destination unchanged. The result does not depend on the number of threads used.
void unsharpMaskPlane (const SxImageAlphaByte& source, SxImageAlphaByte& destination, double radius,
                       double amount);

namespace sx
{
// blurred[x] = clamp(trunc(S + (S - blurred[x]) * amount)) in double precision for x < n, S = src[x].
void sharpenRow8 (const uint8_t* src, uint8_t* blurred, int n, double amount);
} // namespace sx
