#pragma once
// Brush dabs: one dab of a brush's 8-bit mask put into, or taken out of, an 8-bit mask.
//
// The dab's mask (mw x mh) is centred on the point: its pixel (i, j) lands on the target pixel
// (trunc(x - mw * 0.5) + i, trunc(y - mh * 0.5) + j), single precision. Only target pixels inside
// the target change; the rest of the dab is dropped. Per covered pixel, with L the mask byte, K the
// clip byte there (255 without a clip) and M the target byte, pixels with L = 0 or K = 0 are
// skipped, and a = round255(K * L):
//   stamp: v = trunc(a / 255 * value), w = trunc(v * weight) (single, w limited to 0..255);
//          M becomes M + w * (255 - M) / 255 (integer division), so repeated dabs approach 255;
//   erase: M becomes trunc(M - a * amount * weight) (single, in that order), limited to 0..255.
// Nothing is reported; a dab entirely outside the target, or a point that is not a number, changes
// nothing.
#include <cstddef>
#include <cstdint>

class SxImageAlphaByte;

// A dab position in target pixels and its weight (0..1).
struct SxDabPoint
{
    float x = 0.0f;
    float y = 0.0f;
    float weight = 1.0f;
};

// An 8-bit plane as the dab kernels see it: width x height bytes, rows stride bytes apart.
struct DabPlane
{
    uint8_t* pixels;
    int width;
    int height;
    ptrdiff_t stride;
};

struct DabMask
{
    const uint8_t* pixels;
    int width;
    int height;
    ptrdiff_t stride;
};

// The kernels over raw planes. clip, when not null, has the target's width, height and stride.
// The mask must not overlap the target.
void stampDab (DabMask mask, const uint8_t* clip, DabPlane target, SxDabPoint point, uint8_t value);
void eraseDab (DabMask mask, const uint8_t* clip, DabPlane target, SxDabPoint point, float amount);

// The image kernels: mask is the dab's footprint (null puts nothing). clip may be null; a clip
// whose size differs from the target's leaves the target as it is.
void stampMaskDab (const SxImageAlphaByte* mask, const SxImageAlphaByte* clip, SxImageAlphaByte& target,
                   SxDabPoint point, uint8_t value);
void eraseMaskDab (const SxImageAlphaByte* mask, const SxImageAlphaByte* clip, SxImageAlphaByte& target,
                   SxDabPoint point, float amount);
