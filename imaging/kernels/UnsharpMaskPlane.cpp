#include "imaging/kernels/UnsharpMaskPlane.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/PlaneBlurs.h"
#include "imaging/kernels/PlaneOps.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorOps.h"

namespace sx
{
using namespace sx::vec;

namespace
{
inline uint8_t sharpenPixel (int s, int b, double amount)
{
    return clampToByte (truncToInt (static_cast<double> (s) + static_cast<double> (s - b) * amount));
}

// Four doubles at a time, the same operations as sharpenPixel. |result| stays far inside the int
// range for any amount below about 8e6, which the caller checks.
SX_AVX2_BEGIN
void sharpenRowAvx2 (const uint8_t* s, uint8_t* b, int n, double amount)
{
    const Doubles256 k = splatDoubles256 (amount);
    int x = 0;
    for (; x + 8 <= n; x += 8)
    {
        const Bits256 sv = widenU8To32x8 (load64 (s + x));
        const Bits256 bv = widenU8To32x8 (load64 (b + x));
        const Bits256 dv = sub32 (sv, bv);
        Bits128 q[2];
        for (int h = 0; h < 2; ++h)
        {
            const Bits128 sh = h == 0 ? lowHalf (sv) : highHalf (sv);
            const Bits128 dh = h == 0 ? lowHalf (dv) : highHalf (dv);
            const Doubles256 r = add (toDoubles4 (sh), mul (toDoubles4 (dh), k));
            q[h] = truncToInts (r);
        }
        const Bits128 words = pack32To16 (q[0], q[1]);
        store64 (b + x, pack16ToU8 (words, words));
    }
    for (; x < n; ++x)
        b[x] = sharpenPixel (s[x], b[x], amount);
}
SX_AVX2_END

// Sixteen at a time with AVX-512: the same operations per value; the clamp to 0..255 gives what
// the saturating packs above give. (GCC 12's AVX-512 header trips its own uninitialised-value
// warning; nothing here is uninitialised.)
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
SX_AVX512_BEGIN
void sharpenRowAvx512 (const uint8_t* s, uint8_t* b, int n, double amount)
{
    const Doubles512 k = splatDoubles512 (amount);
    const Bits512 zero = zero512(), top = splat32x16 (255);
    int x = 0;
    for (; x + 16 <= n; x += 16)
    {
        const Bits512 sv = widenU8To32x16 (load128 (s + x));
        const Bits512 bv = widenU8To32x16 (load128 (b + x));
        const Bits512 dv = sub32 (sv, bv);
        Bits256 q[2];
        for (int h = 0; h < 2; ++h)
        {
            const Bits256 sh = h == 0 ? lowHalf (sv) : highHalf (sv);
            const Bits256 dh = h == 0 ? lowHalf (dv) : highHalf (dv);
            const Doubles512 r = add (toDoubles8 (sh), mul (toDoubles8 (dh), k));
            q[h] = truncToInts (r);
        }
        Bits512 v = withHighHalf (fromLowHalf (q[0]), q[1]);
        v = min32 (max32 (v, zero), top);
        store128 (b + x, narrow32To8 (v));
    }
    for (; x < n; ++x)
        b[x] = sharpenPixel (s[x], b[x], amount);
}
SX_AVX512_END
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
} // namespace

void sharpenRow8 (const uint8_t* src, uint8_t* blurred, int n, double amount)
{
    if (useAvx512() && amount > -8.0e6 && amount < 8.0e6)
        sharpenRowAvx512 (src, blurred, n, amount);
    else if (useAvx2() && amount > -8.0e6 && amount < 8.0e6)
        sharpenRowAvx2 (src, blurred, n, amount);
    else
        for (int x = 0; x < n; ++x)
            blurred[x] = sharpenPixel (src[x], blurred[x], amount);
}
} // namespace sx

void unsharpMaskPlane (const SxImageAlphaByte& source, SxImageAlphaByte& destination, double radius,
                       double amount)
{
    if (!sx::sameNonEmptySize (source, destination))
        return;
    const sx::PlaneSource src (source, destination);
    const int w = source.width, h = source.height;
    // Each blurred row is sharpened as soon as it is written, while it is still in the cache.
    const auto sharpen = [&] (int y)
    {
        const size_t row = static_cast<size_t> (y) * static_cast<size_t> (w);
        sx::sharpenRow8 (src.pixels + row, destination.pixels + row, w, amount);
    };
    sx::boxBlurPlane8 (src.pixels, src.stride, destination.pixels, destination.width, w, h,
                       static_cast<float> (radius * 1.75), sharpen);
}
