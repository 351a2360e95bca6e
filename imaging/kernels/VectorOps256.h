#pragma once
// The 256-bit wrappers of the vector layer (VectorOps.h), and the few 128-bit instructions newer than
// SSE2 that only the AVX2 code uses; all of them are for AVX2 code (SX_AVX2_BEGIN, TargetAvx2.h).
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorOps128.h"

namespace sx::vec
{
using Bits256 = __m256i;
using Floats256 = __m256;
using Doubles256 = __m256d;

SX_AVX2_BEGIN
[[gnu::always_inline]] inline Bits128 maxU16 (Bits128 a, Bits128 b)
{
    return _mm_max_epu16 (a, b);
}

// The smallest unsigned 16-bit lane in lane 0 and its index in lane 1.
[[gnu::always_inline]] inline Bits128 minAndPositionU16 (Bits128 a)
{
    return _mm_minpos_epu16 (a);
}

[[gnu::always_inline]] inline Bits256 load256 (const void* p)
{
    return _mm256_loadu_si256 (static_cast<const __m256i*> (p));
}

[[gnu::always_inline]] inline Bits256 loadAligned256 (const void* p)
{
    return _mm256_load_si256 (static_cast<const __m256i*> (p));
}

[[gnu::always_inline]] inline void store256 (void* p, Bits256 a)
{
    _mm256_storeu_si256 (static_cast<__m256i*> (p), a);
}

[[gnu::always_inline]] inline void storeAligned256 (void* p, Bits256 a)
{
    _mm256_store_si256 (static_cast<__m256i*> (p), a);
}

[[gnu::always_inline]] inline Floats256 loadFloats256 (const float* p)
{
    return _mm256_loadu_ps (p);
}

[[gnu::always_inline]] inline Floats256 loadAlignedFloats256 (const float* p)
{
    return _mm256_load_ps (p);
}

[[gnu::always_inline]] inline void storeFloats256 (float* p, Floats256 a)
{
    _mm256_storeu_ps (p, a);
}

[[gnu::always_inline]] inline Doubles256 loadAlignedDoubles256 (const double* p)
{
    return _mm256_load_pd (p);
}

[[gnu::always_inline]] inline void storeAligned (double* p, Doubles256 a)
{
    _mm256_store_pd (p, a);
}

[[gnu::always_inline]] inline Bits256 zero256()
{
    return _mm256_setzero_si256();
}

[[gnu::always_inline]] inline Floats256 zeroFloats256()
{
    return _mm256_setzero_ps();
}

[[gnu::always_inline]] inline Doubles256 zeroDoubles256()
{
    return _mm256_setzero_pd();
}

[[gnu::always_inline]] inline Bits256 splat8x32 (char a)
{
    return _mm256_set1_epi8 (a);
}

[[gnu::always_inline]] inline Bits256 splat16x16 (short a)
{
    return _mm256_set1_epi16 (a);
}

[[gnu::always_inline]] inline Bits256 splat32x8 (int a)
{
    return _mm256_set1_epi32 (a);
}

[[gnu::always_inline]] inline Floats256 splatFloats256 (float a)
{
    return _mm256_set1_ps (a);
}

[[gnu::always_inline]] inline Doubles256 splatDoubles256 (double a)
{
    return _mm256_set1_pd (a);
}

[[gnu::always_inline]] inline Bits256 add16 (Bits256 a, Bits256 b)
{
    return _mm256_add_epi16 (a, b);
}

[[gnu::always_inline]] inline Bits256 sub16 (Bits256 a, Bits256 b)
{
    return _mm256_sub_epi16 (a, b);
}

[[gnu::always_inline]] inline Bits256 add32 (Bits256 a, Bits256 b)
{
    return _mm256_add_epi32 (a, b);
}

[[gnu::always_inline]] inline Bits256 sub32 (Bits256 a, Bits256 b)
{
    return _mm256_sub_epi32 (a, b);
}

// The low 16 bits of each 16-bit product.
[[gnu::always_inline]] inline Bits256 mulLow16 (Bits256 a, Bits256 b)
{
    return _mm256_mullo_epi16 (a, b);
}

// Signed 16-bit products, adjacent pairs summed into 32 bits.
[[gnu::always_inline]] inline Bits256 madd16 (Bits256 a, Bits256 b)
{
    return _mm256_madd_epi16 (a, b);
}

// Unsigned 32 x 32 -> 64-bit products of the even 32-bit lanes.
[[gnu::always_inline]] inline Bits256 mulEven32 (Bits256 a, Bits256 b)
{
    return _mm256_mul_epu32 (a, b);
}

[[gnu::always_inline]] inline Bits256 minU8 (Bits256 a, Bits256 b)
{
    return _mm256_min_epu8 (a, b);
}

[[gnu::always_inline]] inline Bits256 maxU8 (Bits256 a, Bits256 b)
{
    return _mm256_max_epu8 (a, b);
}

[[gnu::always_inline]] inline Bits256 minU16 (Bits256 a, Bits256 b)
{
    return _mm256_min_epu16 (a, b);
}

[[gnu::always_inline]] inline Bits256 equal8 (Bits256 a, Bits256 b)
{
    return _mm256_cmpeq_epi8 (a, b);
}

[[gnu::always_inline]] inline Bits256 equal16 (Bits256 a, Bits256 b)
{
    return _mm256_cmpeq_epi16 (a, b);
}

// The top bit of each byte, as a 32-bit mask.
[[gnu::always_inline]] inline int byteSigns (Bits256 a)
{
    return _mm256_movemask_epi8 (a);
}

[[gnu::always_inline]] inline Bits256 andBits (Bits256 a, Bits256 b)
{
    return _mm256_and_si256 (a, b);
}

[[gnu::always_inline]] inline Bits256 orBits (Bits256 a, Bits256 b)
{
    return _mm256_or_si256 (a, b);
}

template <int n> [[gnu::always_inline]] inline Bits256 shiftRight16 (Bits256 a)
{
    return _mm256_srli_epi16 (a, n);
}

template <int n> [[gnu::always_inline]] inline Bits256 shiftLeft16 (Bits256 a)
{
    return _mm256_slli_epi16 (a, n);
}

template <int n> [[gnu::always_inline]] inline Bits256 shiftRight32 (Bits256 a)
{
    return _mm256_srli_epi32 (a, n);
}

template <int n> [[gnu::always_inline]] inline Bits256 shiftRight64 (Bits256 a)
{
    return _mm256_srli_epi64 (a, n);
}

template <int n> [[gnu::always_inline]] inline Bits256 shiftLeft64 (Bits256 a)
{
    return _mm256_slli_epi64 (a, n);
}

[[gnu::always_inline]] inline Bits256 shiftRight64 (Bits256 a, Bits128 b)
{
    return _mm256_srl_epi64 (a, b);
}

// Whole bytes towards the top, zeros in (256-bit: within each 128-bit half).
template <int n> [[gnu::always_inline]] inline Bits256 shiftBytesLeft (Bits256 a)
{
    return _mm256_slli_si256 (a, n);
}

// The 32-bit lanes picked by n, two bits per lane (256-bit: within each half).
template <int n> [[gnu::always_inline]] inline Bits256 shuffle32 (Bits256 a)
{
    return _mm256_shuffle_epi32 (a, n);
}

// Bytes of a picked by the bytes of b within each 128-bit half; a selector with its top bit set gives 0.
[[gnu::always_inline]] inline Bits256 shuffleBytes (Bits256 a, Bits256 b)
{
    return _mm256_shuffle_epi8 (a, b);
}

// b where the byte of mask has its top bit set, a elsewhere.
[[gnu::always_inline]] inline Bits256 selectBytes (Bits256 a, Bits256 b, Bits256 c)
{
    return _mm256_blendv_epi8 (a, b, c);
}

// The 64-bit lanes picked by n, two bits per lane.
template <int n> [[gnu::always_inline]] inline Bits256 permute64 (Bits256 a)
{
    return _mm256_permute4x64_epi64 (a, n);
}

// The 128-bit halves of a and b picked by n.
template <int n> [[gnu::always_inline]] inline Bits256 permute128 (Bits256 a, Bits256 b)
{
    return _mm256_permute2x128_si256 (a, b, n);
}

// The 32-bit lanes of a picked by the lanes of b.
[[gnu::always_inline]] inline Bits256 permute32 (Bits256 a, Bits256 b)
{
    return _mm256_permutevar8x32_epi32 (a, b);
}

[[gnu::always_inline]] inline Bits256 unpackLo8 (Bits256 a, Bits256 b)
{
    return _mm256_unpacklo_epi8 (a, b);
}

[[gnu::always_inline]] inline Bits256 unpackHi8 (Bits256 a, Bits256 b)
{
    return _mm256_unpackhi_epi8 (a, b);
}

// Signed 32-bit lanes of a, then b, to 16 bits with signed saturation (256-bit: per half).
[[gnu::always_inline]] inline Bits256 pack32To16 (Bits256 a, Bits256 b)
{
    return _mm256_packs_epi32 (a, b);
}

// Signed 16-bit lanes of a, then b, to bytes with unsigned saturation (256-bit: per half).
[[gnu::always_inline]] inline Bits256 pack16ToU8 (Bits256 a, Bits256 b)
{
    return _mm256_packus_epi16 (a, b);
}

// Signed 32-bit lanes of a, then b, to 16 bits with unsigned saturation, per half.
[[gnu::always_inline]] inline Bits256 pack32ToU16 (Bits256 a, Bits256 b)
{
    return _mm256_packus_epi32 (a, b);
}

// The low half of a register.
[[gnu::always_inline]] inline Bits128 lowHalf (Bits256 a)
{
    return _mm256_castsi256_si128 (a);
}

// The high half of a register.
[[gnu::always_inline]] inline Bits128 highHalf (Bits256 a)
{
    return _mm256_extracti128_si256 (a, 1);
}

// a in the low half; the high half is undefined.
[[gnu::always_inline]] inline Bits256 fromLowHalf (Bits128 a)
{
    return _mm256_castsi128_si256 (a);
}

// a with its high half replaced by b.
[[gnu::always_inline]] inline Bits256 withHighHalf (Bits256 a, Bits128 b)
{
    return _mm256_inserti128_si256 (a, b, 1);
}

// a in both 128-bit halves.
[[gnu::always_inline]] inline Bits256 bothHalves (Bits128 a)
{
    return _mm256_broadcastsi128_si256 (a);
}

// The lowest 16-bit lane of a in every lane.
[[gnu::always_inline]] inline Bits256 broadcast16 (Bits128 a)
{
    return _mm256_broadcastw_epi16 (a);
}

[[gnu::always_inline]] inline Bits256 widenU8To16x16 (Bits128 a)
{
    return _mm256_cvtepu8_epi16 (a);
}

[[gnu::always_inline]] inline Bits256 widenU8To32x8 (Bits128 a)
{
    return _mm256_cvtepu8_epi32 (a);
}

[[gnu::always_inline]] inline Bits256 widenU16To32x8 (Bits128 a)
{
    return _mm256_cvtepu16_epi32 (a);
}

[[gnu::always_inline]] inline Floats256 toFloats (Bits256 a)
{
    return _mm256_cvtepi32_ps (a);
}

// Truncated towards zero; an out-of-range value gives 0x80000000.
[[gnu::always_inline]] inline Bits256 truncToInts (Floats256 a)
{
    return _mm256_cvttps_epi32 (a);
}

[[gnu::always_inline]] inline Doubles256 toDoubles4 (Bits128 a)
{
    return _mm256_cvtepi32_pd (a);
}

[[gnu::always_inline]] inline Bits128 truncToInts (Doubles256 a)
{
    return _mm256_cvttpd_epi32 (a);
}

[[gnu::always_inline]] inline Floats256 add (Floats256 a, Floats256 b)
{
    return _mm256_add_ps (a, b);
}

[[gnu::always_inline]] inline Floats256 mul (Floats256 a, Floats256 b)
{
    return _mm256_mul_ps (a, b);
}

[[gnu::always_inline]] inline Doubles256 add (Doubles256 a, Doubles256 b)
{
    return _mm256_add_pd (a, b);
}

[[gnu::always_inline]] inline Doubles256 sub (Doubles256 a, Doubles256 b)
{
    return _mm256_sub_pd (a, b);
}

[[gnu::always_inline]] inline Doubles256 mul (Doubles256 a, Doubles256 b)
{
    return _mm256_mul_pd (a, b);
}

[[gnu::always_inline]] inline Doubles256 min (Doubles256 a, Doubles256 b)
{
    return _mm256_min_pd (a, b);
}

[[gnu::always_inline]] inline Doubles256 max (Doubles256 a, Doubles256 b)
{
    return _mm256_max_pd (a, b);
}
SX_AVX2_END
} // namespace sx::vec
