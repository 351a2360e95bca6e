#pragma once
// The 512-bit wrappers of the vector layer (VectorOps.h), for AVX-512 F code (SX_AVX512_BEGIN,
// TargetAvx2.h).
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorOps256.h"

namespace sx::vec
{
using Bits512 = __m512i;
using Doubles512 = __m512d;

SX_AVX512_BEGIN
[[gnu::always_inline]] inline Doubles512 loadDoubles512 (const double* p)
{
    return _mm512_loadu_pd (p);
}

[[gnu::always_inline]] inline void store (double* p, Doubles512 a)
{
    _mm512_storeu_pd (p, a);
}

[[gnu::always_inline]] inline void storeAligned (double* p, Doubles512 a)
{
    _mm512_store_pd (p, a);
}

[[gnu::always_inline]] inline Doubles512 zeroDoubles512()
{
    return _mm512_setzero_pd();
}

[[gnu::always_inline]] inline Bits512 zero512()
{
    return _mm512_setzero_si512();
}

[[gnu::always_inline]] inline Doubles512 splatDoubles512 (double a)
{
    return _mm512_set1_pd (a);
}

[[gnu::always_inline]] inline Bits512 splat32x16 (int a)
{
    return _mm512_set1_epi32 (a);
}

[[gnu::always_inline]] inline Bits512 sub32 (Bits512 a, Bits512 b)
{
    return _mm512_sub_epi32 (a, b);
}

[[gnu::always_inline]] inline Bits512 min32 (Bits512 a, Bits512 b)
{
    return _mm512_min_epi32 (a, b);
}

[[gnu::always_inline]] inline Bits512 max32 (Bits512 a, Bits512 b)
{
    return _mm512_max_epi32 (a, b);
}

// The low half of a register.
[[gnu::always_inline]] inline Bits256 lowHalf (Bits512 a)
{
    return _mm512_castsi512_si256 (a);
}

// The high half of a register.
[[gnu::always_inline]] inline Bits256 highHalf (Bits512 a)
{
    return _mm512_extracti64x4_epi64 (a, 1);
}

// a in the low half; the high half is undefined.
[[gnu::always_inline]] inline Bits512 fromLowHalf (Bits256 a)
{
    return _mm512_castsi256_si512 (a);
}

// a with its high half replaced by b.
[[gnu::always_inline]] inline Bits512 withHighHalf (Bits512 a, Bits256 b)
{
    return _mm512_inserti64x4 (a, b, 1);
}

[[gnu::always_inline]] inline Bits512 widenU8To32x16 (Bits128 a)
{
    return _mm512_cvtepu8_epi32 (a);
}

// The low byte of each 32-bit lane.
[[gnu::always_inline]] inline Bits128 narrow32To8 (Bits512 a)
{
    return _mm512_cvtepi32_epi8 (a);
}

[[gnu::always_inline]] inline Doubles512 toDoubles8 (Bits256 a)
{
    return _mm512_cvtepi32_pd (a);
}

// Truncated towards zero; an out-of-range value gives 0x80000000.
[[gnu::always_inline]] inline Bits256 truncToInts (Doubles512 a)
{
    return _mm512_cvttpd_epi32 (a);
}

[[gnu::always_inline]] inline Doubles512 add (Doubles512 a, Doubles512 b)
{
    return _mm512_add_pd (a, b);
}

[[gnu::always_inline]] inline Doubles512 sub (Doubles512 a, Doubles512 b)
{
    return _mm512_sub_pd (a, b);
}

[[gnu::always_inline]] inline Doubles512 mul (Doubles512 a, Doubles512 b)
{
    return _mm512_mul_pd (a, b);
}

[[gnu::always_inline]] inline Doubles512 div (Doubles512 a, Doubles512 b)
{
    return _mm512_div_pd (a, b);
}

[[gnu::always_inline]] inline Doubles512 min (Doubles512 a, Doubles512 b)
{
    return _mm512_min_pd (a, b);
}

[[gnu::always_inline]] inline Doubles512 max (Doubles512 a, Doubles512 b)
{
    return _mm512_max_pd (a, b);
}

// Each lane rounded towards zero, as a double.
[[gnu::always_inline]] inline Doubles512 truncToIntegral (Doubles512 a)
{
    return _mm512_roundscale_pd (a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}
SX_AVX512_END
} // namespace sx::vec
