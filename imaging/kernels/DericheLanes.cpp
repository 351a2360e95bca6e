#include "imaging/kernels/DericheLanes.h"

#include "imaging/kernels/LocalToneMap.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"

#include <immintrin.h>

// The kernel body is compiled twice: for the baseline (SSE2) and, in the AVX2 region, for AVX2
// (no FMA: -ffp-contract=off and no fma target). Both run the same double operations lane by lane.
namespace
{
namespace sse2
{
// Four lanes in two registers.
struct Lanes
{
    static constexpr int kWidth = 4;
    using Coef = __m128d;
    __m128d lo, hi;

    static Coef coef (double v) { return _mm_set1_pd (v); }

    static Lanes load (const uint8_t* p)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128 (
            static_cast<int> (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t> (p[3]) << 24));
        const __m128i ints = _mm_unpacklo_epi16 (_mm_unpacklo_epi8 (bytes, zero), zero);
        return {_mm_cvtepi32_pd (ints), _mm_cvtepi32_pd (_mm_shuffle_epi32 (ints, 0x4e))};
    }

    static void store (uint8_t* p, const Lanes& a)
    {
        const __m128d zero = _mm_setzero_pd(), top = _mm_set1_pd (255.0);
        const __m128i l = _mm_cvttpd_epi32 (_mm_min_pd (_mm_max_pd (a.lo, zero), top));
        const __m128i h = _mm_cvttpd_epi32 (_mm_min_pd (_mm_max_pd (a.hi, zero), top));
        const __m128i words = _mm_packs_epi32 (_mm_unpacklo_epi64 (l, h), _mm_setzero_si128());
        const uint32_t v = static_cast<uint32_t> (_mm_cvtsi128_si32 (_mm_packus_epi16 (words, words)));
        p[0] = static_cast<uint8_t> (v), p[1] = static_cast<uint8_t> (v >> 8);
        p[2] = static_cast<uint8_t> (v >> 16), p[3] = static_cast<uint8_t> (v >> 24);
    }

    static Lanes get (const double* p) { return {_mm_load_pd (p), _mm_load_pd (p + 2)}; }
    static void put (double* p, const Lanes& a)
    {
        _mm_store_pd (p, a.lo);
        _mm_store_pd (p + 2, a.hi);
    }
};

inline Lanes operator+ (const Lanes& a, const Lanes& b)
{
    return {_mm_add_pd (a.lo, b.lo), _mm_add_pd (a.hi, b.hi)};
}
inline Lanes operator- (const Lanes& a, const Lanes& b)
{
    return {_mm_sub_pd (a.lo, b.lo), _mm_sub_pd (a.hi, b.hi)};
}
inline Lanes operator* (Lanes::Coef k, const Lanes& a)
{
    return {_mm_mul_pd (k, a.lo), _mm_mul_pd (k, a.hi)};
}

#include "imaging/kernels/DericheLanesBody.inc"
} // namespace sse2
} // namespace

SX_AVX2_BEGIN
namespace
{
namespace avx2
{
// Eight lanes in two registers.
struct Lanes
{
    static constexpr int kWidth = 8;
    using Coef = __m256d;
    __m256d lo, hi;

    static Coef coef (double v) { return _mm256_set1_pd (v); }

    static Lanes load (const uint8_t* p)
    {
        const __m256i ints = _mm256_cvtepu8_epi32 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)));
        return {_mm256_cvtepi32_pd (_mm256_castsi256_si128 (ints)),
                _mm256_cvtepi32_pd (_mm256_extracti128_si256 (ints, 1))};
    }

    static void store (uint8_t* p, const Lanes& a)
    {
        const __m256d zero = _mm256_setzero_pd(), top = _mm256_set1_pd (255.0);
        const __m128i l = _mm256_cvttpd_epi32 (_mm256_min_pd (_mm256_max_pd (a.lo, zero), top));
        const __m128i h = _mm256_cvttpd_epi32 (_mm256_min_pd (_mm256_max_pd (a.hi, zero), top));
        const __m128i words = _mm_packs_epi32 (l, h);
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (p), _mm_packus_epi16 (words, words));
    }

    static Lanes get (const double* p) { return {_mm256_load_pd (p), _mm256_load_pd (p + 4)}; }
    static void put (double* p, const Lanes& a)
    {
        _mm256_store_pd (p, a.lo);
        _mm256_store_pd (p + 4, a.hi);
    }
};

// Free functions rather than friends: they take the avx2 target of this region.
inline Lanes operator+ (const Lanes& a, const Lanes& b)
{
    return {_mm256_add_pd (a.lo, b.lo), _mm256_add_pd (a.hi, b.hi)};
}
inline Lanes operator- (const Lanes& a, const Lanes& b)
{
    return {_mm256_sub_pd (a.lo, b.lo), _mm256_sub_pd (a.hi, b.hi)};
}
inline Lanes operator* (Lanes::Coef k, const Lanes& a)
{
    return {_mm256_mul_pd (k, a.lo), _mm256_mul_pd (k, a.hi)};
}

#include "imaging/kernels/DericheLanesBody.inc"
} // namespace avx2
} // namespace
SX_AVX2_END

void dericheLanesSse2 (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                       double* causal)
{
    sse2::runDericheLanes (f, in, out, stride, count, causal);
}

void dericheLanesAvx2 (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                       double* causal)
{
    avx2::runDericheLanes (f, in, out, stride, count, causal);
}

void dericheLanes (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                   double* causal)
{
    if (sx::useAvx2())
        dericheLanesAvx2 (f, in, out, stride, count, causal);
    else
        dericheLanesSse2 (f, in, out, stride, count, causal);
}
