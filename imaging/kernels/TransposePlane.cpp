#include "imaging/kernels/TransposePlane.h"

#include "imaging/kernels/ParallelPieces.h"

#include <algorithm>
#include <cstddef>
#include <emmintrin.h>

namespace
{
// Transposes the 8 x 8 block at src (row stride srcStride) into dst (row stride dstStride).
inline void transpose8x8 (const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride)
{
    __m128i r[8];
    for (size_t k = 0; k < 8; ++k)
        r[k] = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (src + k * srcStride));
    const __m128i t0 = _mm_unpacklo_epi8 (r[0], r[1]), t1 = _mm_unpacklo_epi8 (r[2], r[3]);
    const __m128i t2 = _mm_unpacklo_epi8 (r[4], r[5]), t3 = _mm_unpacklo_epi8 (r[6], r[7]);
    const __m128i u0 = _mm_unpacklo_epi16 (t0, t1), u1 = _mm_unpackhi_epi16 (t0, t1);
    const __m128i u2 = _mm_unpacklo_epi16 (t2, t3), u3 = _mm_unpackhi_epi16 (t2, t3);
    const __m128i cols[4] = {_mm_unpacklo_epi32 (u0, u2), _mm_unpackhi_epi32 (u0, u2),
                             _mm_unpacklo_epi32 (u1, u3), _mm_unpackhi_epi32 (u1, u3)};
    for (size_t k = 0; k < 4; ++k)
    {
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (dst + 2 * k * dstStride), cols[k]);
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (dst + (2 * k + 1) * dstStride),
                          _mm_srli_si128 (cols[k], 8));
    }
}
} // namespace

void transposeRows (const uint8_t* rows, int width, int height, int firstRow, int endRow, uint8_t* dst)
{
    if (width < 1 || height < 1 || firstRow < 0 || endRow > height || endRow <= firstRow)
        return;
    constexpr size_t kTile = 64;
    const size_t w = static_cast<size_t> (width), h = static_cast<size_t> (height);
    const size_t first = static_cast<size_t> (firstRow), yEnd = static_cast<size_t> (endRow);
    auto rowAt = [rows, w, first] (size_t y) { return rows + (y - first) * w; };
    for (size_t y0 = first; y0 < yEnd; y0 += kTile)
    {
        const size_t y1 = std::min (yEnd, y0 + kTile);
        for (size_t x0 = 0; x0 < w; x0 += kTile)
        {
            const size_t x1 = std::min (w, x0 + kTile);
            size_t y = y0;
            for (; y + 8 <= y1; y += 8)
            {
                size_t x = x0;
                for (; x + 8 <= x1; x += 8)
                    transpose8x8 (rowAt (y) + x, w, dst + x * h + y, h);
                for (; x < x1; ++x)
                    for (size_t k = y; k < y + 8; ++k)
                        dst[x * h + k] = rowAt (k)[x];
            }
            for (; y < y1; ++y)
                for (size_t x = x0; x < x1; ++x)
                    dst[x * h + y] = rowAt (y)[x];
        }
    }
}

void transposePlane (const uint8_t* src, int width, int height, uint8_t* dst)
{
    if (width < 1 || height < 1)
        return;
    constexpr int kTile = 64;
    const size_t w = static_cast<size_t> (width);
    sx::parallelPieces (0, (height + kTile - 1) / kTile, 2,
                     [src, dst, w, width, height] (int t0, int t1)
                     {
                         const int y0 = t0 * kTile, y1 = std::min (height, t1 * kTile);
                         transposeRows (src + static_cast<size_t> (y0) * w, width, height, y0, y1, dst);
                     });
}
