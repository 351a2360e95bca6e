#pragma once
// clamp (trunc (v)) for floating-point values: truncates toward zero and limits to 0..255 without
// ever converting an out-of-range value to int (a NaN gives 0). Equal to the plain cast for every
// value in 0..255. The limits are SSE min / max instructions, so data-dependent values cost no
// mispredicted branches.
#include <emmintrin.h>

namespace sx
{
inline int clampTruncToByte (float v)
{
    // max (v, 0) returns its second operand, 0, when v is NaN.
    const __m128 low = _mm_max_ss (_mm_set_ss (v), _mm_setzero_ps());
    return _mm_cvttss_si32 (_mm_min_ss (low, _mm_set_ss (255.0f)));
}

inline int clampTruncToByte (double v)
{
    const __m128d low = _mm_max_sd (_mm_set_sd (v), _mm_setzero_pd());
    return _mm_cvttsd_si32 (_mm_min_sd (low, _mm_set_sd (255.0)));
}
} // namespace sx
