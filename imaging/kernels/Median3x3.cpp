// The 3 x 3 median (radius 1) as a sorting network on 16 bytes (SSE2) or 32 bytes (AVX2) at a time.
#include "imaging/kernels/MedianFilterParts.h"
#include "imaging/kernels/SimdSupport.h"

#include <immintrin.h>

namespace sx::median
{
namespace sse2
{
using V = __m128i;
constexpr int kLanes = 16;
inline V load (const uint8_t* p)
{
    return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
}
inline void store (uint8_t* p, V v)
{
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), v);
}
inline V vmin (V a, V b)
{
    return _mm_min_epu8 (a, b);
}
inline V vmax (V a, V b)
{
    return _mm_max_epu8 (a, b);
}
#include "imaging/kernels/Median3x3Rows.inc"
} // namespace sse2

#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2
{
using V = __m256i;
constexpr int kLanes = 32;
inline V load (const uint8_t* p)
{
    return _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (p));
}
inline void store (uint8_t* p, V v)
{
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (p), v);
}
inline V vmin (V a, V b)
{
    return _mm256_min_epu8 (a, b);
}
inline V vmax (V a, V b)
{
    return _mm256_max_epu8 (a, b);
}
#include "imaging/kernels/Median3x3Rows.inc"
} // namespace avx2
#pragma GCC pop_options

void filter3x3Rows (const Raster& r, int ya, int yb)
{
    if (useAvx2())
        avx2::medianRows3x3 (r, ya, yb);
    else
        sse2::medianRows3x3 (r, ya, yb);
}
} // namespace sx::median
