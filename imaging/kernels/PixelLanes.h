#pragma once
// Eight packed colour pixels (SxPackedColor) at a time, in the vector layer's lanes (VectorLanes.h): the
// baseline build splits each into two SSE2 registers, the AVX2 build keeps whole registers. Every helper is
// always inlined into a body built both ways (SX_BOTH_BUILDS, TargetAvx2.h), so no vector crosses a call.
// Each lane does the same integer and IEEE operations as the scalar pixel functions it mirrors,
// so the bytes are theirs.
#include "imaging/PixelMath.h"
#include "imaging/SxPackedColor.h"
#include "imaging/kernels/VectorLanes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The note that 32-byte vectors pass differently without AVX concerns calls that never happen
// (everything here is inlined); it is silenced for the files that include this one.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace sx::lanes
{
constexpr int kLanes = 8;
using Pixels = vec::VectorOf<uint32_t, kLanes>;
using Ints = vec::VectorOf<int32_t, kLanes>;
using Floats = vec::VectorOf<float, kLanes>;

[[gnu::always_inline]] inline Pixels load (const SxPackedColor* p)
{
    Pixels v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store (SxPackedColor* p, Pixels v)
{
    std::memcpy (p, &v, sizeof v);
}

[[gnu::always_inline]] inline Pixels splat (uint32_t v)
{
    return Pixels{} + v;
}

// Byte `shift / 8` of each pixel as 0..255 (shift 0 alpha, 8 red, 16 green, 24 blue).
[[gnu::always_inline]] inline Pixels channel (Pixels p, int shift)
{
    return (p >> shift) & 0xffu;
}

[[gnu::always_inline]] inline Floats toFloats (Pixels v)
{
    return vec::convert<Floats> ((Ints)v);
}

// trunc of floats known to lie in the int range.
[[gnu::always_inline]] inline Pixels truncated (Floats v)
{
    return (Pixels)vec::convert<Ints> (v);
}

// round255 of PixelMath.h, exact for 0 <= x <= 255 * 255.
[[gnu::always_inline]] inline Pixels round255 (Pixels x)
{
    return (x + ((x + 128u) >> 8) + 128u) >> 8;
}

// clamp (trunc (v)) to 0..255 as ClampTrunc.h does it (NaN gives 0).
[[gnu::always_inline]] inline Pixels clampTruncToByte (Floats v)
{
    const Floats zero = {}, top = zero + 255.0f;
    v = v > zero ? v : zero;
    v = v < top ? v : top;
    return truncated (v);
}

// Whether every lane of a comparison's result is true.
[[gnu::always_inline]] inline bool allLanes (Ints mask)
{
    uint64_t w[4];
    std::memcpy (w, &mask, sizeof w);
    return (w[0] & w[1] & w[2] & w[3]) == ~uint64_t (0);
}

// sxOverPartial (PixelMath.h) of the colours of s at alpha sa = s's alpha onto d, and the whole
// straight-alpha over as the compositing passes use it: an alpha of 0 keeps d, 255 takes s.
[[gnu::always_inline]] inline Pixels over (Pixels s, Pixels d)
{
    const Pixels sa = s & 0xffu;
    // Runs of transparent and opaque pixels (most of a photo or a drawing) skip the division.
    if (allLanes ((sa == 0u) | (sa == 255u)))
        return sa == 0u ? d : s;
    const Pixels k = round255 ((d & 0xffu) * (255u - sa));
    const Pixels a = sa + k;
    // r = 1 / a in double rounded to single equals the single-precision quotient for every a in
    // 1..255 (checked one by one: no double rounding lands on a tie), so one single-precision
    // division serves. Lanes with a = 0 (sa = 0 on a clear d) are replaced below; they divide by 1.
    const Ints divisor = (Ints) a - (Ints) (a == 0u);
    const Floats r = 1.0f / vec::convert<Floats> (divisor);
    auto mixed = [&] (int shift) __attribute__ ((always_inline))
    { return truncated (toFloats (channel (s, shift) * sa + channel (d, shift) * k) * r) << shift; };
    const Pixels partial = mixed (24) | mixed (16) | mixed (8) | a;
    return sa == 0u ? d : (sa == 255u ? s : partial);
}

// Calls fn (first, count) for [0, n) in steps of kLanes pixels: count is kLanes except at the end
// (loadSome / storeSome take the shorter step).
template <typename Fn> [[gnu::always_inline]] inline void forLanes (int n, Fn&& fn)
{
    for (int i = 0; i < n; i += kLanes)
        fn (i, std::min (kLanes, n - i));
}

// A short step's pixels, padded with zeros to kLanes (the padding lanes are discarded).
struct Tail
{
    SxPackedColor pixels[kLanes] = {};
    Pixels read (const SxPackedColor* p, int count)
    {
        std::memcpy (pixels, p, static_cast<size_t> (count) * sizeof (SxPackedColor));
        return load (pixels);
    }
    void write (SxPackedColor* p, Pixels v, int count)
    {
        store (pixels, v);
        std::memcpy (p, pixels, static_cast<size_t> (count) * sizeof (SxPackedColor));
    }
};

// Loads / stores `count` (1..kLanes) pixels.
[[gnu::always_inline]] inline Pixels loadSome (const SxPackedColor* p, int count)
{
    if (count == kLanes)
        return load (p);
    return Tail().read (p, count);
}

[[gnu::always_inline]] inline void storeSome (SxPackedColor* p, Pixels v, int count)
{
    if (count == kLanes)
        store (p, v);
    else
        Tail().write (p, v, count);
}

// Eight bytes (a mask or plane row) widened to lanes; `count` (1..kLanes) of them are read.
[[gnu::always_inline]] inline Pixels loadBytes (const uint8_t* p, int count)
{
    uint8_t b[kLanes] = {};
    std::memcpy (b, p, static_cast<size_t> (count));
    return Pixels{b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]};
}
} // namespace sx::lanes
