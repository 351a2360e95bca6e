#pragma once
// Conversions shared by the plane kernels and the resamplers.
#include <climits>
#include <cstdint>

namespace sx
{
// trunc() toward zero into an int. Values beyond the int range saturate and NaN gives 0, so a
// stray position can never turn into undefined behaviour; every in-range value converts as a
// plain cast would.
template <typename Real> inline int truncToInt (Real v)
{
    if (v != v)
        return 0;
    if (v <= static_cast<Real> (-2147483648.0))
        return INT_MIN;
    if (v >= static_cast<Real> (2147483648.0))
        return INT_MAX;
    return static_cast<int> (v);
}

inline int clampInt (int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

inline uint8_t clampToByte (int v)
{
    return static_cast<uint8_t> (v < 0 ? 0 : (v > 255 ? 255 : v));
}
} // namespace sx
