#pragma once
// The 128-bit wrappers of the vector layer (VectorOps.h): every x86-64 processor has them.
#include <immintrin.h>

namespace sx::vec
{
using Bits128 = __m128i;
using Floats128 = __m128;
using Doubles128 = __m128d;

[[gnu::always_inline]] inline Bits128 load128 (const void* p)
{
    return _mm_loadu_si128 (static_cast<const __m128i*> (p));
}

[[gnu::always_inline]] inline Bits128 loadAligned128 (const void* p)
{
    return _mm_load_si128 (static_cast<const __m128i*> (p));
}

[[gnu::always_inline]] inline void store128 (void* p, Bits128 a)
{
    _mm_storeu_si128 (static_cast<__m128i*> (p), a);
}

[[gnu::always_inline]] inline void storeAligned128 (void* p, Bits128 a)
{
    _mm_store_si128 (static_cast<__m128i*> (p), a);
}

// The low 8 bytes; the upper ones are zero.
[[gnu::always_inline]] inline Bits128 load64 (const void* p)
{
    return _mm_loadl_epi64 (static_cast<const __m128i*> (p));
}

// The low 8 bytes.
[[gnu::always_inline]] inline void store64 (void* p, Bits128 a)
{
    _mm_storel_epi64 (static_cast<__m128i*> (p), a);
}

[[gnu::always_inline]] inline Doubles128 loadAlignedDoubles128 (const double* p)
{
    return _mm_load_pd (p);
}

[[gnu::always_inline]] inline void storeAligned (double* p, Doubles128 a)
{
    _mm_store_pd (p, a);
}

[[gnu::always_inline]] inline Bits128 zero128()
{
    return _mm_setzero_si128();
}

[[gnu::always_inline]] inline Floats128 zeroFloats128()
{
    return _mm_setzero_ps();
}

[[gnu::always_inline]] inline Doubles128 zeroDoubles128()
{
    return _mm_setzero_pd();
}

[[gnu::always_inline]] inline Bits128 splat16x8 (short a)
{
    return _mm_set1_epi16 (a);
}

[[gnu::always_inline]] inline Bits128 splat32x4 (int a)
{
    return _mm_set1_epi32 (a);
}

[[gnu::always_inline]] inline Floats128 splatFloats128 (float a)
{
    return _mm_set1_ps (a);
}

[[gnu::always_inline]] inline Doubles128 splatDoubles128 (double a)
{
    return _mm_set1_pd (a);
}

// v in the lowest lane, zeros above.
[[gnu::always_inline]] inline Floats128 scalar (float a)
{
    return _mm_set_ss (a);
}

[[gnu::always_inline]] inline Doubles128 scalar (double a)
{
    return _mm_set_sd (a);
}

// v in the lowest 32-bit lane, zeros above.
[[gnu::always_inline]] inline Bits128 fromInt32 (int a)
{
    return _mm_cvtsi32_si128 (a);
}

// The lowest 32-bit lane.
[[gnu::always_inline]] inline int lowInt32 (Bits128 a)
{
    return _mm_cvtsi128_si32 (a);
}

[[gnu::always_inline]] inline Bits128 add8 (Bits128 a, Bits128 b)
{
    return _mm_add_epi8 (a, b);
}

[[gnu::always_inline]] inline Bits128 sub8 (Bits128 a, Bits128 b)
{
    return _mm_sub_epi8 (a, b);
}

[[gnu::always_inline]] inline Bits128 add16 (Bits128 a, Bits128 b)
{
    return _mm_add_epi16 (a, b);
}

[[gnu::always_inline]] inline Bits128 sub16 (Bits128 a, Bits128 b)
{
    return _mm_sub_epi16 (a, b);
}

[[gnu::always_inline]] inline Bits128 add32 (Bits128 a, Bits128 b)
{
    return _mm_add_epi32 (a, b);
}

[[gnu::always_inline]] inline Bits128 sub32 (Bits128 a, Bits128 b)
{
    return _mm_sub_epi32 (a, b);
}

// The low 16 bits of each 16-bit product.
[[gnu::always_inline]] inline Bits128 mulLow16 (Bits128 a, Bits128 b)
{
    return _mm_mullo_epi16 (a, b);
}

// Signed 16-bit products, adjacent pairs summed into 32 bits.
[[gnu::always_inline]] inline Bits128 madd16 (Bits128 a, Bits128 b)
{
    return _mm_madd_epi16 (a, b);
}

// Unsigned 32 x 32 -> 64-bit products of the even 32-bit lanes.
[[gnu::always_inline]] inline Bits128 mulEven32 (Bits128 a, Bits128 b)
{
    return _mm_mul_epu32 (a, b);
}

[[gnu::always_inline]] inline Bits128 minU8 (Bits128 a, Bits128 b)
{
    return _mm_min_epu8 (a, b);
}

[[gnu::always_inline]] inline Bits128 maxU8 (Bits128 a, Bits128 b)
{
    return _mm_max_epu8 (a, b);
}

[[gnu::always_inline]] inline Bits128 orBits (Bits128 a, Bits128 b)
{
    return _mm_or_si128 (a, b);
}

[[gnu::always_inline]] inline Bits128 xorBits (Bits128 a, Bits128 b)
{
    return _mm_xor_si128 (a, b);
}

template <int n> [[gnu::always_inline]] inline Bits128 shiftRight16 (Bits128 a)
{
    return _mm_srli_epi16 (a, n);
}

// Arithmetic shift (copies of the sign come in).
template <int n> [[gnu::always_inline]] inline Bits128 shiftRightSigned16 (Bits128 a)
{
    return _mm_srai_epi16 (a, n);
}

template <int n> [[gnu::always_inline]] inline Bits128 shiftRight64 (Bits128 a)
{
    return _mm_srli_epi64 (a, n);
}

template <int n> [[gnu::always_inline]] inline Bits128 shiftLeft64 (Bits128 a)
{
    return _mm_slli_epi64 (a, n);
}

[[gnu::always_inline]] inline Bits128 shiftRight64 (Bits128 a, Bits128 b)
{
    return _mm_srl_epi64 (a, b);
}

// Whole bytes towards the top, zeros in (256-bit: within each 128-bit half).
template <int n> [[gnu::always_inline]] inline Bits128 shiftBytesLeft (Bits128 a)
{
    return _mm_slli_si128 (a, n);
}

// Whole bytes towards the bottom, zeros in.
template <int n> [[gnu::always_inline]] inline Bits128 shiftBytesRight (Bits128 a)
{
    return _mm_srli_si128 (a, n);
}

// The 32-bit lanes picked by n, two bits per lane (256-bit: within each half).
template <int n> [[gnu::always_inline]] inline Bits128 shuffle32 (Bits128 a)
{
    return _mm_shuffle_epi32 (a, n);
}

[[gnu::always_inline]] inline Bits128 unpackLo8 (Bits128 a, Bits128 b)
{
    return _mm_unpacklo_epi8 (a, b);
}

[[gnu::always_inline]] inline Bits128 unpackHi8 (Bits128 a, Bits128 b)
{
    return _mm_unpackhi_epi8 (a, b);
}

[[gnu::always_inline]] inline Bits128 unpackLo16 (Bits128 a, Bits128 b)
{
    return _mm_unpacklo_epi16 (a, b);
}

[[gnu::always_inline]] inline Bits128 unpackHi16 (Bits128 a, Bits128 b)
{
    return _mm_unpackhi_epi16 (a, b);
}

[[gnu::always_inline]] inline Bits128 unpackLo32 (Bits128 a, Bits128 b)
{
    return _mm_unpacklo_epi32 (a, b);
}

[[gnu::always_inline]] inline Bits128 unpackHi32 (Bits128 a, Bits128 b)
{
    return _mm_unpackhi_epi32 (a, b);
}

[[gnu::always_inline]] inline Bits128 unpackLo64 (Bits128 a, Bits128 b)
{
    return _mm_unpacklo_epi64 (a, b);
}

// Signed 32-bit lanes of a, then b, to 16 bits with signed saturation (256-bit: per half).
[[gnu::always_inline]] inline Bits128 pack32To16 (Bits128 a, Bits128 b)
{
    return _mm_packs_epi32 (a, b);
}

// Signed 16-bit lanes of a, then b, to bytes with unsigned saturation (256-bit: per half).
[[gnu::always_inline]] inline Bits128 pack16ToU8 (Bits128 a, Bits128 b)
{
    return _mm_packus_epi16 (a, b);
}

[[gnu::always_inline]] inline Floats128 toFloats (Bits128 a)
{
    return _mm_cvtepi32_ps (a);
}

// Truncated towards zero; an out-of-range value gives 0x80000000.
[[gnu::always_inline]] inline Bits128 truncToInts (Floats128 a)
{
    return _mm_cvttps_epi32 (a);
}

[[gnu::always_inline]] inline Doubles128 toDoubles2 (Bits128 a)
{
    return _mm_cvtepi32_pd (a);
}

[[gnu::always_inline]] inline Bits128 truncToInts (Doubles128 a)
{
    return _mm_cvttpd_epi32 (a);
}

[[gnu::always_inline]] inline Floats128 add (Floats128 a, Floats128 b)
{
    return _mm_add_ps (a, b);
}

[[gnu::always_inline]] inline Floats128 mul (Floats128 a, Floats128 b)
{
    return _mm_mul_ps (a, b);
}

[[gnu::always_inline]] inline Doubles128 add (Doubles128 a, Doubles128 b)
{
    return _mm_add_pd (a, b);
}

[[gnu::always_inline]] inline Doubles128 sub (Doubles128 a, Doubles128 b)
{
    return _mm_sub_pd (a, b);
}

[[gnu::always_inline]] inline Doubles128 mul (Doubles128 a, Doubles128 b)
{
    return _mm_mul_pd (a, b);
}

[[gnu::always_inline]] inline Doubles128 min (Doubles128 a, Doubles128 b)
{
    return _mm_min_pd (a, b);
}

[[gnu::always_inline]] inline Doubles128 max (Doubles128 a, Doubles128 b)
{
    return _mm_max_pd (a, b);
}

// The lowest lane: the second operand where either is NaN.
[[gnu::always_inline]] inline Floats128 minScalar (Floats128 a, Floats128 b)
{
    return _mm_min_ss (a, b);
}

[[gnu::always_inline]] inline Floats128 maxScalar (Floats128 a, Floats128 b)
{
    return _mm_max_ss (a, b);
}

[[gnu::always_inline]] inline Doubles128 minScalar (Doubles128 a, Doubles128 b)
{
    return _mm_min_sd (a, b);
}

[[gnu::always_inline]] inline Doubles128 maxScalar (Doubles128 a, Doubles128 b)
{
    return _mm_max_sd (a, b);
}

// The lowest lane truncated towards zero.
[[gnu::always_inline]] inline int truncScalar (Floats128 a)
{
    return _mm_cvttss_si32 (a);
}

[[gnu::always_inline]] inline int truncScalar (Doubles128 a)
{
    return _mm_cvttsd_si32 (a);
}

// Asks for the cache line at p ahead of its use.
[[gnu::always_inline]] inline void prefetch (const void* p)
{
    _mm_prefetch (static_cast<const char*> (p), _MM_HINT_T0);
}
} // namespace sx::vec
