#pragma once
// clamp (trunc (v)) for floating-point values: truncates toward zero and limits to 0..255 without
// ever converting an out-of-range value to int (a NaN gives 0). Equal to the plain cast for every
// value in 0..255.
namespace sx
{
template <typename Real> inline int clampTruncToByte (Real v)
{
    if (!(v > Real (0)))
        return 0;
    if (v >= Real (255))
        return 255;
    return static_cast<int> (v);
}
} // namespace sx
