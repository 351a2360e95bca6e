#pragma once
// Conversion to bytes shared by the floating-point kernels: clamp to 0..255, then truncate toward
// zero, in the precision of the argument (float or double). NaN gives 0, so no input can reach an
// out-of-range conversion.
#include <cstdint>

template <typename Real> inline uint8_t realToByte (Real v)
{
    if (!(v > Real (0)))
        return 0;
    if (v >= Real (255))
        return 255;
    return static_cast<uint8_t> (static_cast<int> (v));
}

// trunc() of a float into an int, saturated at the ends of int's range; NaN gives 0.
inline int truncToIntSaturated (float v)
{
    if (!(v > -2147483648.0f))
        return v == v ? INT32_MIN : 0;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int> (v);
}
