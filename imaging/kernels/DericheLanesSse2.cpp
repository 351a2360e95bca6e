// The recursive Gaussian lane kernel for the baseline instruction set (SSE2), and the choice
// between the builds.
#include <emmintrin.h>

#include "imaging/kernels/DericheLanesImpl.inl"
#include "imaging/kernels/SimdSupport.h"

namespace
{
// Four lanes in two registers.
struct Sse2Lanes
{
    // Half of kDericheLanes, so eight columns take two groups of this width.
    static constexpr int kWidth = 4;
    using Coef = __m128d;
    __m128d lo, hi;

    static Coef coef (double v) { return _mm_set1_pd (v); }

    static Sse2Lanes load (const uint8_t* p)
    {
        // Assembling the word from single bytes reads exactly four of them at any alignment. The
        // top byte is shifted as unsigned because 200 << 24 does not fit an int.
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128 (
            static_cast<int> (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t> (p[3]) << 24));
        const __m128i ints = _mm_unpacklo_epi16 (_mm_unpacklo_epi8 (bytes, zero), zero);
        // The conversion reads only the two low ints, so 0x4e swaps the 64-bit halves to bring
        // lanes 2 and 3 down for hi.
        return {_mm_cvtepi32_pd (ints), _mm_cvtepi32_pd (_mm_shuffle_epi32 (ints, 0x4e))};
    }

    static void store (uint8_t* p, const Sse2Lanes& a)
    {
        // Same operand order as the AVX2 store, so NaN gives 0 here too and both builds write
        // equal bytes.
        const __m128d zero = _mm_setzero_pd(), top = _mm_set1_pd (255.0);
        const __m128i l = _mm_cvttpd_epi32 (_mm_min_pd (_mm_max_pd (a.lo, zero), top));
        const __m128i h = _mm_cvttpd_epi32 (_mm_min_pd (_mm_max_pd (a.hi, zero), top));
        // Each truncation leaves its two ints in the low half of a register; joining those halves
        // restores lane order 0 to 3 before packing.
        const __m128i words = _mm_packs_epi32 (_mm_unpacklo_epi64 (l, h), _mm_setzero_si128());
        const uint32_t v = static_cast<uint32_t> (_mm_cvtsi128_si32 (_mm_packus_epi16 (words, words)));
        p[0] = static_cast<uint8_t> (v), p[1] = static_cast<uint8_t> (v >> 8);
        p[2] = static_cast<uint8_t> (v >> 16), p[3] = static_cast<uint8_t> (v >> 24);
    }

    // These loads need only 16-byte alignment; the 32 bytes asked of causal serve the AVX2 build.
    static Sse2Lanes get (const double* p) { return {_mm_load_pd (p), _mm_load_pd (p + 2)}; }
    static void put (double* p, const Sse2Lanes& a)
    {
        _mm_store_pd (p, a.lo);
        _mm_store_pd (p + 2, a.hi);
    }

    friend Sse2Lanes operator+ (const Sse2Lanes& a, const Sse2Lanes& b)
    {
        return {_mm_add_pd (a.lo, b.lo), _mm_add_pd (a.hi, b.hi)};
    }
    friend Sse2Lanes operator- (const Sse2Lanes& a, const Sse2Lanes& b)
    {
        return {_mm_sub_pd (a.lo, b.lo), _mm_sub_pd (a.hi, b.hi)};
    }
    friend Sse2Lanes operator* (Coef k, const Sse2Lanes& a)
    {
        return {_mm_mul_pd (k, a.lo), _mm_mul_pd (k, a.hi)};
    }
};
} // namespace

void dericheLanesSse2 (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                       double* causal)
{
    runDericheLanes<Sse2Lanes> (f, in, out, stride, count, causal);
}

void dericheLanes (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                   double* causal)
{
    // The AVX2 build must stay behind this test: a processor without those instructions would stop
    // with an illegal instruction.
    if (sx::useAvx2())
        dericheLanesAvx2 (f, in, out, stride, count, causal);
    else
        dericheLanesSse2 (f, in, out, stride, count, causal);
}
