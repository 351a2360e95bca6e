#pragma once
// clamp (trunc (v)) for floating-point values: truncates toward zero and limits to 0..255 without
// ever converting an out-of-range value to int (a NaN gives 0). Equal to the plain cast for every
// value in 0..255. The limits are SSE min / max instructions, so data-dependent values cost no
// mispredicted branches.
#include "imaging/kernels/VectorOps128.h"

namespace sx
{
inline int clampTruncToByte (float v)
{
    // max (v, 0) returns its second operand, 0, when v is NaN.
    const vec::Floats128 low = vec::maxScalar (vec::scalar (v), vec::zeroFloats128());
    return vec::truncScalar (vec::minScalar (low, vec::scalar (255.0f)));
}

inline int clampTruncToByte (double v)
{
    const vec::Doubles128 low = vec::maxScalar (vec::scalar (v), vec::zeroDoubles128());
    return vec::truncScalar (vec::minScalar (low, vec::scalar (255.0)));
}
} // namespace sx
