// The recursive Gaussian lane kernel for AVX2 (this file is compiled with -mavx2 and only called
// when the processor has it; see imaging/extra.cmake). No FMA: -ffp-contract=off and no -mfma.
#include <immintrin.h>

#include "imaging/kernels/DericheLanesImpl.inl"

namespace
{
// Eight lanes in two registers.
struct Avx2Lanes
{
    static constexpr int kWidth = 8;
    using Coef = __m256d;
    // lo holds lanes 0 to 3 and hi lanes 4 to 7; load, store, get and put all keep that order.
    __m256d lo, hi;

    static Coef coef (double v) { return _mm256_set1_pd (v); }

    static Avx2Lanes load (const uint8_t* p)
    {
        // Reads exactly eight bytes, so nothing past the eighth column is touched. Zero extension
        // keeps a byte of 200 as 200 rather than -56.
        const __m256i ints = _mm256_cvtepu8_epi32 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)));
        return {_mm256_cvtepi32_pd (_mm256_castsi256_si128 (ints)),
                _mm256_cvtepi32_pd (_mm256_extracti128_si256 (ints, 1))};
    }

    static void store (uint8_t* p, const Avx2Lanes& a)
    {
        // The clamp must precede the conversion, since a double outside the int32 range would
        // convert to INT_MIN. max returns its second operand when the first is NaN, so NaN is
        // stored as 0. The conversion truncates: 254.9 becomes 254.
        const __m256d zero = _mm256_setzero_pd(), top = _mm256_set1_pd (255.0);
        const __m128i l = _mm256_cvttpd_epi32 (_mm256_min_pd (_mm256_max_pd (a.lo, zero), top));
        const __m128i h = _mm256_cvttpd_epi32 (_mm256_min_pd (_mm256_max_pd (a.hi, zero), top));
        const __m128i words = _mm_packs_epi32 (l, h);
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (p), _mm_packus_epi16 (words, words));
    }

    // The aligned load faults unless p lies on a 32-byte boundary; p + 4 is 32 bytes further on
    // and keeps it.
    static Avx2Lanes get (const double* p) { return {_mm256_load_pd (p), _mm256_load_pd (p + 4)}; }
    static void put (double* p, const Avx2Lanes& a)
    {
        _mm256_store_pd (p, a.lo);
        _mm256_store_pd (p + 4, a.hi);
    }

    friend Avx2Lanes operator+ (const Avx2Lanes& a, const Avx2Lanes& b)
    {
        return {_mm256_add_pd (a.lo, b.lo), _mm256_add_pd (a.hi, b.hi)};
    }
    friend Avx2Lanes operator- (const Avx2Lanes& a, const Avx2Lanes& b)
    {
        return {_mm256_sub_pd (a.lo, b.lo), _mm256_sub_pd (a.hi, b.hi)};
    }
    friend Avx2Lanes operator* (Coef k, const Avx2Lanes& a)
    {
        return {_mm256_mul_pd (k, a.lo), _mm256_mul_pd (k, a.hi)};
    }
};
} // namespace

void dericheLanesAvx2 (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                       double* causal)
{
    runDericheLanes<Avx2Lanes> (f, in, out, stride, count, causal);
}
