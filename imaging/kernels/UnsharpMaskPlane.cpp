#include "imaging/kernels/UnsharpMaskPlane.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/PlaneBlurs.h"
#include "imaging/kernels/PlaneOps.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"

#include <immintrin.h>

namespace sx
{
namespace
{
inline uint8_t sharpenPixel (int s, int b, double amount)
{
    return clampToByte (truncToInt (static_cast<double> (s) + static_cast<double> (s - b) * amount));
}

// Four doubles at a time, the same operations as sharpenPixel. |result| stays far inside the int
// range for any amount below about 8e6, which the caller checks.
SX_AVX2_BEGIN
void sharpenRowAvx2 (const uint8_t* s, uint8_t* b, int n, double amount)
{
    const __m256d k = _mm256_set1_pd (amount);
    int x = 0;
    for (; x + 8 <= n; x += 8)
    {
        const __m256i sv = _mm256_cvtepu8_epi32 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (s + x)));
        const __m256i bv = _mm256_cvtepu8_epi32 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (b + x)));
        const __m256i dv = _mm256_sub_epi32 (sv, bv);
        __m128i q[2];
        for (int h = 0; h < 2; ++h)
        {
            const __m128i sh = h == 0 ? _mm256_castsi256_si128 (sv) : _mm256_extracti128_si256 (sv, 1);
            const __m128i dh = h == 0 ? _mm256_castsi256_si128 (dv) : _mm256_extracti128_si256 (dv, 1);
            const __m256d r =
                _mm256_add_pd (_mm256_cvtepi32_pd (sh), _mm256_mul_pd (_mm256_cvtepi32_pd (dh), k));
            q[h] = _mm256_cvttpd_epi32 (r);
        }
        const __m128i words = _mm_packs_epi32 (q[0], q[1]);
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (b + x), _mm_packus_epi16 (words, words));
    }
    for (; x < n; ++x)
        b[x] = sharpenPixel (s[x], b[x], amount);
}
SX_AVX2_END

// Sixteen at a time with AVX-512: the same operations per value; the clamp to 0..255 gives what
// the saturating packs above give. (GCC 12's AVX-512 header trips its own uninitialised-value
// warning; nothing here is uninitialised.)
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
SX_AVX512_BEGIN
void sharpenRowAvx512 (const uint8_t* s, uint8_t* b, int n, double amount)
{
    const __m512d k = _mm512_set1_pd (amount);
    const __m512i zero = _mm512_setzero_si512(), top = _mm512_set1_epi32 (255);
    int x = 0;
    for (; x + 16 <= n; x += 16)
    {
        const __m512i sv = _mm512_cvtepu8_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (s + x)));
        const __m512i bv = _mm512_cvtepu8_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (b + x)));
        const __m512i dv = _mm512_sub_epi32 (sv, bv);
        __m256i q[2];
        for (int h = 0; h < 2; ++h)
        {
            const __m256i sh = h == 0 ? _mm512_castsi512_si256 (sv) : _mm512_extracti64x4_epi64 (sv, 1);
            const __m256i dh = h == 0 ? _mm512_castsi512_si256 (dv) : _mm512_extracti64x4_epi64 (dv, 1);
            const __m512d r =
                _mm512_add_pd (_mm512_cvtepi32_pd (sh), _mm512_mul_pd (_mm512_cvtepi32_pd (dh), k));
            q[h] = _mm512_cvttpd_epi32 (r);
        }
        __m512i v = _mm512_inserti64x4 (_mm512_castsi256_si512 (q[0]), q[1], 1);
        v = _mm512_min_epi32 (_mm512_max_epi32 (v, zero), top);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (b + x), _mm512_cvtepi32_epi8 (v));
    }
    for (; x < n; ++x)
        b[x] = sharpenPixel (s[x], b[x], amount);
}
SX_AVX512_END
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
} // namespace

void sharpenRow8 (const uint8_t* src, uint8_t* blurred, int n, double amount)
{
    if (useAvx512() && amount > -8.0e6 && amount < 8.0e6)
        sharpenRowAvx512 (src, blurred, n, amount);
    else if (useAvx2() && amount > -8.0e6 && amount < 8.0e6)
        sharpenRowAvx2 (src, blurred, n, amount);
    else
        for (int x = 0; x < n; ++x)
            blurred[x] = sharpenPixel (src[x], blurred[x], amount);
}
} // namespace sx

void unsharpMaskPlane (const SxImageAlphaByte& source, SxImageAlphaByte& destination, double radius,
                       double amount)
{
    if (!sx::sameNonEmptySize (source, destination))
        return;
    const sx::PlaneSource src (source, destination);
    const int w = source.width, h = source.height;
    // Each blurred row is sharpened as soon as it is written, while it is still in the cache.
    const auto sharpen = [&] (int y)
    {
        const size_t row = static_cast<size_t> (y) * static_cast<size_t> (w);
        sx::sharpenRow8 (src.pixels + row, destination.pixels + row, w, amount);
    };
    sx::boxBlurPlane8 (src.pixels, src.stride, destination.pixels, destination.width, w, h,
                       static_cast<float> (radius * 1.75), sharpen);
}
