// Constant-time median over one tile with AVX2: per-column histograms (16 coarse and 256 fine bins,
// 8-bit counts) for the tile's columns plus r columns of context on each side, a window histogram
// of 16-bit counts moved one column per output pixel, and the fine counts of only the coarse bin that
// holds the median brought up to date, lazily, from the column where they were last current.
//
// Context columns beyond the image's edges are copies of the edge column ("virtual columns"), so
// the window of output column j is always the 2r + 1 virtual columns j .. j + 2r.
#include "imaging/kernels/MedianFilterParts.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>
#include <iterator>

namespace sx::median
{
namespace
{
constexpr size_t kCoarseBytes = 16; // per virtual column
constexpr size_t kFineBytes = 256;  // per virtual column, spread over the 16 coarse bins

size_t alignUp (size_t v)
{
    return (v + 63) & ~static_cast<size_t> (63);
}

__attribute__ ((target ("avx2"), always_inline)) inline __m256i widen (const uint8_t* counts16)
{
    return _mm256_cvtepu8_epi16 (_mm_load_si128 (reinterpret_cast<const __m128i*> (counts16)));
}

// Running sums of 16 counts (lane i holds the sum of lanes 0 .. i).
__attribute__ ((target ("avx2"), always_inline)) inline __m256i prefixSums (__m256i x)
{
    x = _mm256_add_epi16 (x, _mm256_slli_si256 (x, 2));
    x = _mm256_add_epi16 (x, _mm256_slli_si256 (x, 4));
    x = _mm256_add_epi16 (x, _mm256_slli_si256 (x, 8));
    __m256i total = _mm256_shufflehi_epi16 (x, 0xFF);       // lanes 4..7 of each half = lane 7
    total = _mm256_unpackhi_epi64 (total, total);           // every lane of each half = its lane 7
    total = _mm256_permute2x128_si256 (total, total, 0x08); // low half 0, high half = low half's total
    return _mm256_add_epi16 (x, total);
}

// How many of the (non-decreasing) running sums do not exceed the limit: the first bin at which the
// running count exceeds the limit.
__attribute__ ((target ("avx2"), always_inline)) inline int binAbove (__m256i sums, __m256i limit)
{
    const __m256i notAbove = _mm256_cmpeq_epi16 (_mm256_min_epu16 (sums, limit), sums);
    return __builtin_popcount (static_cast<unsigned> (_mm256_movemask_epi8 (notAbove))) >> 1;
}
} // namespace

size_t tileScratchBytes (int columns, int radius)
{
    const size_t nv = static_cast<size_t> (columns) + 2 * static_cast<size_t> (radius);
    return alignUp (nv * sizeof (int)) + alignUp (nv * kCoarseBytes) + nv * kFineBytes + 64;
}

__attribute__ ((target ("avx2"))) void filterTileAvx2 (const Raster& R, int r, int channel, int xa, int xb,
                                                       int ya, int yb, uint8_t* scratch)
{
    const int W = R.width, H = R.height, ch = R.channels;
    const int n = xb - xa;
    const int nv = n + 2 * r;
    const int span = 2 * r + 1;

    uint8_t* base = reinterpret_cast<uint8_t*> (alignUp (reinterpret_cast<size_t> (scratch)));
    int* offset = reinterpret_cast<int*> (base); // byte offset of each virtual column in a row
    uint8_t* colC = base + alignUp (static_cast<size_t> (nv) * sizeof (int));
    uint8_t* colF = colC + alignUp (static_cast<size_t> (nv) * kCoarseBytes);
    const size_t fineStride = static_cast<size_t> (nv) * 16; // bytes per coarse bin
    std::memset (colC, 0, static_cast<size_t> (nv) * kCoarseBytes);
    std::memset (colF, 0, static_cast<size_t> (nv) * kFineBytes);
    for (int v = 0; v < nv; ++v)
        offset[v] = std::clamp (xa - r + v, 0, W - 1) * ch + channel;

    auto rowOf = [&] (int y) { return R.src + static_cast<size_t> (std::clamp (y, 0, H - 1)) * R.srcStride; };
    for (int i = -r; i <= r; ++i)
    {
        const uint8_t* row = rowOf (ya + i);
        for (int v = 0; v < nv; ++v)
        {
            const int val = row[offset[v]];
            ++colC[static_cast<size_t> (v) * 16 + static_cast<size_t> (val >> 4)];
            ++colF[static_cast<size_t> (val >> 4) * fineStride + static_cast<size_t> (v) * 16 +
                   static_cast<size_t> (val & 15)];
        }
    }

    const int t = 2 * r * r + 2 * r; // rank sought: the median is the (t + 1)-th smallest
    const __m256i rank = _mm256_set1_epi16 (static_cast<short> (t));
    alignas (32) uint16_t windowFine[16][16];
    alignas (32) uint16_t sums[16];
    int last[16];

    for (int y = ya; y < yb; ++y)
    {
        if (y > ya)
        {
            const uint8_t* gone = rowOf (y - r - 1);
            const uint8_t* in = rowOf (y + r);
            for (int v = 0; v < nv; ++v)
            {
                const int o = gone[offset[v]], i = in[offset[v]];
                uint8_t* c = colC + static_cast<size_t> (v) * 16;
                --c[o >> 4];
                ++c[i >> 4];
                uint8_t* f = colF + static_cast<size_t> (v) * 16;
                --f[static_cast<size_t> (o >> 4) * fineStride + static_cast<size_t> (o & 15)];
                ++f[static_cast<size_t> (i >> 4) * fineStride + static_cast<size_t> (i & 15)];
            }
        }

        __m256i window = _mm256_setzero_si256();
        for (int v = 0; v < 2 * r; ++v)
            window = _mm256_add_epi16 (window, widen (colC + static_cast<size_t> (v) * 16));
        std::fill (std::begin (last), std::end (last), -1);
        uint8_t* out = R.dst + static_cast<size_t> (y) * R.dstStride +
                       static_cast<size_t> (xa) * static_cast<size_t> (ch) + static_cast<size_t> (channel);

        for (int j = 0; j < n; ++j)
        {
            window = _mm256_add_epi16 (window, widen (colC + static_cast<size_t> (j + 2 * r) * 16));
            const __m256i cum = prefixSums (window);
            const int k = binAbove (cum, rank);
            _mm256_store_si256 (reinterpret_cast<__m256i*> (sums), cum);
            const int below = k > 0 ? sums[k - 1] : 0;

            const uint8_t* fk = colF + static_cast<size_t> (k) * fineStride;
            const int need = j + span; // the fine counts must cover virtual columns j .. need - 1
            __m256i fine;
            if (last[k] <= j || 2 * (need - last[k]) > span)
            {
                __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
                int v = j;
                for (; v + 1 < need; v += 2)
                {
                    a = _mm256_add_epi16 (a, widen (fk + static_cast<size_t> (v) * 16));
                    b = _mm256_add_epi16 (b, widen (fk + static_cast<size_t> (v + 1) * 16));
                }
                if (v < need)
                    a = _mm256_add_epi16 (a, widen (fk + static_cast<size_t> (v) * 16));
                fine = _mm256_add_epi16 (a, b);
            }
            else
            {
                fine = _mm256_load_si256 (reinterpret_cast<const __m256i*> (windowFine[k]));
                for (int v = last[k]; v < need; ++v)
                {
                    fine = _mm256_add_epi16 (fine, widen (fk + static_cast<size_t> (v) * 16));
                    fine = _mm256_sub_epi16 (fine, widen (fk + static_cast<size_t> (v - span) * 16));
                }
            }
            _mm256_store_si256 (reinterpret_cast<__m256i*> (windowFine[k]), fine);
            last[k] = need;

            const int b = binAbove (prefixSums (fine), _mm256_set1_epi16 (static_cast<short> (t - below)));
            out[static_cast<size_t> (j) * static_cast<size_t> (ch)] = static_cast<uint8_t> (16 * k + b);
            window = _mm256_sub_epi16 (window, widen (colC + static_cast<size_t> (j) * 16));
        }
    }
}
} // namespace sx::median
