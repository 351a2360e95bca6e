#pragma once
// Thin wrappers over the SSE2 and AVX2 integer instructions the kernels use, under the same names
// in two namespaces, so that one kernel body (an .inc file) can be compiled for either width:
//
//     namespace sse2 { using namespace sx::vec::sse2; #include "Body.inc" }
//     SX_AVX2_BEGIN
//     namespace avx2 { using namespace sx::vec::avx2; #include "Body.inc" }
//     SX_AVX2_END
//
// The AVX2 versions work within 128-bit halves wherever the SSE2 ones work on a whole register
// (unpacks and packs), so a body that unpacks and packs again gets its bytes back in order.
#include "imaging/kernels/TargetAvx2.h"
#include <immintrin.h>

namespace sx::vec
{
namespace sse2
{
using V = __m128i;
constexpr int kLanes = 16;
inline V load (const void* p)
{
    return _mm_loadu_si128 (static_cast<const __m128i*> (p));
}
inline void store (void* p, V v)
{
    _mm_storeu_si128 (static_cast<__m128i*> (p), v);
}
inline V zero()
{
    return _mm_setzero_si128();
}
inline V set32 (int v)
{
    return _mm_set1_epi32 (v);
}
inline V minU8 (V a, V b)
{
    return _mm_min_epu8 (a, b);
}
inline V maxU8 (V a, V b)
{
    return _mm_max_epu8 (a, b);
}
inline V add32 (V a, V b)
{
    return _mm_add_epi32 (a, b);
}
inline V madd16 (V a, V b)
{
    return _mm_madd_epi16 (a, b);
}
inline V unpackLo8 (V a, V b)
{
    return _mm_unpacklo_epi8 (a, b);
}
inline V unpackHi8 (V a, V b)
{
    return _mm_unpackhi_epi8 (a, b);
}
inline V mulEven32 (V a, V b)
{
    return _mm_mul_epu32 (a, b);
}
inline V shiftRight64 (V a, __m128i n)
{
    return _mm_srl_epi64 (a, n);
}
inline V shiftRight64By32 (V a)
{
    return _mm_srli_epi64 (a, 32);
}
inline V shiftLeft64By32 (V a)
{
    return _mm_slli_epi64 (a, 32);
}
inline V orBits (V a, V b)
{
    return _mm_or_si128 (a, b);
}
// Four vectors of 32-bit values 0..255 to bytes (saturating), in place of each half's order.
inline V packToBytes (V q0, V q1, V q2, V q3)
{
    return _mm_packus_epi16 (_mm_packs_epi32 (q0, q1), _mm_packs_epi32 (q2, q3));
}
} // namespace sse2

SX_AVX2_BEGIN
namespace avx2
{
using V = __m256i;
constexpr int kLanes = 32;
inline V load (const void* p)
{
    return _mm256_loadu_si256 (static_cast<const __m256i*> (p));
}
inline void store (void* p, V v)
{
    _mm256_storeu_si256 (static_cast<__m256i*> (p), v);
}
inline V zero()
{
    return _mm256_setzero_si256();
}
inline V set32 (int v)
{
    return _mm256_set1_epi32 (v);
}
inline V minU8 (V a, V b)
{
    return _mm256_min_epu8 (a, b);
}
inline V maxU8 (V a, V b)
{
    return _mm256_max_epu8 (a, b);
}
inline V add32 (V a, V b)
{
    return _mm256_add_epi32 (a, b);
}
inline V madd16 (V a, V b)
{
    return _mm256_madd_epi16 (a, b);
}
inline V unpackLo8 (V a, V b)
{
    return _mm256_unpacklo_epi8 (a, b);
}
inline V unpackHi8 (V a, V b)
{
    return _mm256_unpackhi_epi8 (a, b);
}
inline V mulEven32 (V a, V b)
{
    return _mm256_mul_epu32 (a, b);
}
inline V shiftRight64 (V a, __m128i n)
{
    return _mm256_srl_epi64 (a, n);
}
inline V shiftRight64By32 (V a)
{
    return _mm256_srli_epi64 (a, 32);
}
inline V shiftLeft64By32 (V a)
{
    return _mm256_slli_epi64 (a, 32);
}
inline V orBits (V a, V b)
{
    return _mm256_or_si256 (a, b);
}
inline V packToBytes (V q0, V q1, V q2, V q3)
{
    return _mm256_packus_epi16 (_mm256_packs_epi32 (q0, q1), _mm256_packs_epi32 (q2, q3));
}
} // namespace avx2
SX_AVX2_END
} // namespace sx::vec
