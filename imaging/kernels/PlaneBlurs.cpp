#include "imaging/kernels/PlaneBlurs.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ExactDivision.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/PlaneOps.h"
#include "imaging/kernels/SimdSupport.h"
#include "model/SxBounds.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>
#include <memory>
#include <vector>

namespace sx
{
namespace
{
// Window sums stay exact whole numbers below 2^24 up to this radius (the largest running total is
// (2r + 2) columns of (2r + 1) rows of 255), so integer sums equal the single-precision running
// sums of the definition and may be formed in any order.
constexpr int kMaxExactRadius = 127;

inline const uint8_t* rowAt (const uint8_t* p, int stride, int y)
{
    return p + static_cast<size_t> (y) * static_cast<size_t> (stride);
}
inline uint8_t* rowAt (uint8_t* p, int stride, int y)
{
    return p + static_cast<size_t> (y) * static_cast<size_t> (stride);
}

// The three steps of a row of the exact box blur, in a baseline and an AVX2 version with equal
// results:
// - updateColumns: col[i] += in[i] - out[i] (either row may be absent), 16-bit column sums;
// - prefixSums: p[0] = 0, p[i + 1] = col[0] + ... + col[i] (32 bits, wrapping; only differences of
//   at most 2^24 are used);
// - divideSpan: d[i] = (hi[i] - lo[i]) / count for the n outputs whose window is not cut by the
//   plane's edges, which equals trunc(single(sum) / single(count)) (see ExactDivision.h).
struct BoxRowOps
{
    void (*updateColumns) (uint16_t* col, const uint8_t* in, const uint8_t* out, int n);
    void (*prefixSums) (const uint16_t* col, uint32_t* p, int n);
    void (*divideSpan) (const uint32_t* hi, const uint32_t* lo, uint8_t* d, int n, const ExactDivider& count);
};

void updateColumnsSse2 (uint16_t* col, const uint8_t* in, const uint8_t* out, int n)
{
    const __m128i z = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        __m128i lo = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (col + i));
        __m128i hi = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (col + i + 8));
        if (in != nullptr)
        {
            const __m128i v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + i));
            lo = _mm_add_epi16 (lo, _mm_unpacklo_epi8 (v, z));
            hi = _mm_add_epi16 (hi, _mm_unpackhi_epi8 (v, z));
        }
        if (out != nullptr)
        {
            const __m128i v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (out + i));
            lo = _mm_sub_epi16 (lo, _mm_unpacklo_epi8 (v, z));
            hi = _mm_sub_epi16 (hi, _mm_unpackhi_epi8 (v, z));
        }
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (col + i), lo);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (col + i + 8), hi);
    }
    for (; i < n; ++i)
        col[i] = static_cast<uint16_t> (col[i] + (in != nullptr ? in[i] : 0) - (out != nullptr ? out[i] : 0));
}

// Running sums of four 32-bit lanes plus the carry in from the left; the carry grows by the lanes'
// total, taken before the carry is added so that the chain from block to block is one addition.
inline __m128i prefix4 (__m128i v, __m128i& carry)
{
    v = _mm_add_epi32 (v, _mm_slli_si128 (v, 4));
    v = _mm_add_epi32 (v, _mm_slli_si128 (v, 8));
    const __m128i total = _mm_shuffle_epi32 (v, 0xFF);
    v = _mm_add_epi32 (v, carry);
    carry = _mm_add_epi32 (carry, total);
    return v;
}

void prefixSumsSse2 (const uint16_t* col, uint32_t* p, int n)
{
    const __m128i z = _mm_setzero_si128();
    __m128i carry = z;
    p[0] = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m128i c = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (col + i));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (p + i + 1), prefix4 (_mm_unpacklo_epi16 (c, z), carry));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (p + i + 5), prefix4 (_mm_unpackhi_epi16 (c, z), carry));
    }
    for (; i < n; ++i)
        p[i + 1] = p[i] + col[i];
}

void divideSpanSse2 (const uint32_t* hi, const uint32_t* lo, uint8_t* d, int n, const ExactDivider& div)
{
    const __m128i m = _mm_set1_epi32 (static_cast<int> (div.multiplier));
    const __m128i shift = _mm_cvtsi32_si128 (div.shift);
    auto quotient = [&] (int i)
    {
        const __m128i s = _mm_sub_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (hi + i)),
                                         _mm_loadu_si128 (reinterpret_cast<const __m128i*> (lo + i)));
        const __m128i even = _mm_srl_epi64 (_mm_mul_epu32 (s, m), shift);
        const __m128i odd = _mm_srl_epi64 (_mm_mul_epu32 (_mm_srli_epi64 (s, 32), m), shift);
        return _mm_or_si128 (even, _mm_slli_epi64 (odd, 32));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m128i words = _mm_packs_epi32 (quotient (i), quotient (i + 4));
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (d + i), _mm_packus_epi16 (words, words));
    }
    for (; i < n; ++i)
        d[i] = static_cast<uint8_t> (div.divide (hi[i] - lo[i]));
}

__attribute__ ((target ("avx2"))) void updateColumnsAvx2 (uint16_t* col, const uint8_t* in,
                                                          const uint8_t* out, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        __m256i c = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (col + i));
        if (in != nullptr)
            c = _mm256_add_epi16 (
                c, _mm256_cvtepu8_epi16 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + i))));
        if (out != nullptr)
            c = _mm256_sub_epi16 (
                c, _mm256_cvtepu8_epi16 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (out + i))));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (col + i), c);
    }
    updateColumnsSse2 (col + i, in != nullptr ? in + i : nullptr, out != nullptr ? out + i : nullptr, n - i);
}

__attribute__ ((target ("avx2"))) void prefixSumsAvx2 (const uint16_t* col, uint32_t* p, int n)
{
    __m256i carry = _mm256_setzero_si256();
    const __m256i last = _mm256_set1_epi32 (7);
    auto prefix8 = [&](__m256i v) __attribute__ ((target ("avx2")))
    {
        v = _mm256_add_epi32 (v, _mm256_slli_si256 (v, 4));
        v = _mm256_add_epi32 (v, _mm256_slli_si256 (v, 8));
        // The low half's total carries into the high half.
        const __m256i half = _mm256_shuffle_epi32 (v, 0xFF);
        v = _mm256_add_epi32 (v, _mm256_permute2x128_si256 (half, half, 0x08));
        const __m256i total = _mm256_permutevar8x32_epi32 (v, last);
        v = _mm256_add_epi32 (v, carry);
        carry = _mm256_add_epi32 (carry, total);
        return v;
    };
    p[0] = 0;
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256i c = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (col + i));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (p + i + 1),
                             prefix8 (_mm256_cvtepu16_epi32 (_mm256_castsi256_si128 (c))));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (p + i + 9),
                             prefix8 (_mm256_cvtepu16_epi32 (_mm256_extracti128_si256 (c, 1))));
    }
    for (; i < n; ++i)
        p[i + 1] = p[i] + col[i];
}

__attribute__ ((target ("avx2"))) void divideSpanAvx2 (const uint32_t* hi, const uint32_t* lo, uint8_t* d,
                                                       int n, const ExactDivider& div)
{
    const __m256i m = _mm256_set1_epi32 (static_cast<int> (div.multiplier));
    const __m128i shift = _mm_cvtsi32_si128 (div.shift);
    auto quotient = [&](int i) __attribute__ ((target ("avx2")))
    {
        const __m256i s = _mm256_sub_epi32 (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (hi + i)),
                                            _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (lo + i)));
        const __m256i even = _mm256_srl_epi64 (_mm256_mul_epu32 (s, m), shift);
        const __m256i odd = _mm256_srl_epi64 (_mm256_mul_epu32 (_mm256_srli_epi64 (s, 32), m), shift);
        return _mm256_or_si256 (even, _mm256_slli_epi64 (odd, 32));
    };
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256i q0 = quotient (i), q1 = quotient (i + 8);
        // Halves reordered so the in-lane packs give pixels 0..15 in order.
        const __m256i words = _mm256_packs_epi32 (_mm256_permute2x128_si256 (q0, q1, 0x20),
                                                  _mm256_permute2x128_si256 (q0, q1, 0x31));
        const __m256i bytes = _mm256_permute4x64_epi64 (_mm256_packus_epi16 (words, words), 0x08);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (d + i), _mm256_castsi256_si128 (bytes));
    }
    divideSpanSse2 (hi + i, lo + i, d + i, n - i, div);
}

const BoxRowOps& boxRowOps()
{
    static const BoxRowOps sse2{updateColumnsSse2, prefixSumsSse2, divideSpanSse2};
    static const BoxRowOps avx2{updateColumnsAvx2, prefixSumsAvx2, divideSpanAvx2};
    return useAvx2() ? avx2 : sse2;
}

// Rows [ya, yb) of the box blur with integer sums (r <= kMaxExactRadius).
void boxBandExact (const uint8_t* src, int ss, uint8_t* dst, int ds, int W, int H, int r, int x0, int x1,
                   int ya, int yb)
{
    const BoxRowOps& ops = boxRowOps();
    const int cA = std::max (x0 - r, 0);
    const int cB = std::min (x1 + r, W - 1);
    const int n = cB - cA + 1;
    std::vector<uint16_t> col (static_cast<size_t> (n), 0);
    std::vector<uint32_t> pre (static_cast<size_t> (n) + 1, 0);

    for (int y = std::max (ya - r, 0); y <= std::min (ya + r, H - 1); ++y)
        ops.updateColumns (col.data(), rowAt (src, ss, y) + cA, nullptr, n);

    // Outputs whose window is not cut by the plane's left or right edge.
    const int xi0 = std::max (x0, r);
    const int xi1 = std::min (x1, W - 1 - r);

    for (int y = ya; y < yb; ++y)
    {
        if (y > ya)
        {
            const uint8_t* in = y + r < H ? rowAt (src, ss, y + r) + cA : nullptr;
            const uint8_t* out = y - r - 1 >= 0 ? rowAt (src, ss, y - r - 1) + cA : nullptr;
            if (in != nullptr || out != nullptr)
                ops.updateColumns (col.data(), in, out, n);
        }
        const int rows = std::min (y + r, H - 1) - std::max (y - r, 0) + 1;
        const uint32_t* p = pre.data();
        ops.prefixSums (col.data(), pre.data(), n);

        uint8_t* d = rowAt (dst, ds, y);
        auto edgePixel = [&] (int x)
        {
            const int lo = std::max (x - r, 0);
            const int hi = std::min (x + r, W - 1);
            const uint32_t sum = p[hi + 1 - cA] - p[lo - cA];
            const float count = static_cast<float> ((hi - lo + 1) * rows);
            d[x] = static_cast<uint8_t> (static_cast<int> (static_cast<float> (sum) / count));
        };

        int x = x0;
        for (; x <= x1 && x < xi0; ++x)
            edgePixel (x);
        if (x <= xi1)
        {
            ops.divideSpan (p + (x + r + 1 - cA), p + (x - r - cA), d + x, xi1 + 1 - x,
                            ExactDivider (static_cast<uint32_t> ((2 * r + 1) * rows)));
            x = xi1 + 1;
        }
        for (; x <= x1; ++x)
            edgePixel (x);
    }
}

// The box blur exactly as its single-precision running sums are defined: column accumulators moved
// down row by row, running totals swept along each row. Used where sums may exceed 2^24, so the
// order of every addition matters; runs on one thread.
void boxLiteral (const uint8_t* src, int ss, uint8_t* dst, int ds, int W, int H, int r, int x0, int y0,
                 int x1, int y1)
{
    std::vector<float> colSum (static_cast<size_t> (W), 0.0f);
    std::vector<float> colCount (static_cast<size_t> (W), 0.0f);
    for (int y = std::max (y0 - r - 1, 0); y <= y0 + r - 1 && y < H; ++y)
    {
        const uint8_t* row = rowAt (src, ss, y);
        for (int c = 0; c < W; ++c)
        {
            colSum[static_cast<size_t> (c)] += static_cast<float> (row[c]);
            colCount[static_cast<size_t> (c)] += 1.0f;
        }
    }
    const long long cEnd = static_cast<long long> (x1) + r;
    for (int y = y0; y <= y1; ++y)
    {
        const uint8_t* in = y + r < H ? rowAt (src, ss, y + r) : nullptr;
        const uint8_t* out = y - r - 1 >= 0 ? rowAt (src, ss, y - r - 1) : nullptr;
        uint8_t* d = rowAt (dst, ds, y);
        float sum = 0.0f, count = 0.0f;
        for (long long c = std::max (x0 - r, 0); c <= cEnd; ++c)
        {
            if (c < W)
            {
                const size_t i = static_cast<size_t> (c);
                if (in != nullptr)
                {
                    colSum[i] += static_cast<float> (in[i]);
                    colCount[i] += 1.0f;
                }
                if (out != nullptr)
                {
                    colSum[i] -= static_cast<float> (out[i]);
                    colCount[i] -= 1.0f;
                }
                sum += colSum[i];
                count += colCount[i];
            }
            const long long leaving = c - 2LL * r - 1;
            if (leaving >= 0 && leaving >= x0 - r)
            {
                sum -= colSum[static_cast<size_t> (leaving)];
                count -= colCount[static_cast<size_t> (leaving)];
            }
            const long long x = c - r;
            if (x >= x0)
                d[x] = static_cast<uint8_t> (truncToInt (sum / count));
        }
    }
}
} // namespace

void boxBlur8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height, int r,
               int x0, int y0, int x1, int y1)
{
    if (width <= 0 || height <= 0 || src == nullptr || dst == nullptr)
        return;
    // A window as large as the plane already covers all of it, whatever the radius beyond that.
    r = std::clamp (r, 0, std::max (width, height));
    x0 = std::max (x0, 0);
    y0 = std::max (y0, 0);
    x1 = std::min (x1, width - 1);
    y1 = std::min (y1, height - 1);
    if (x1 < x0 || y1 < y0)
        return;

    if (r > kMaxExactRadius)
    {
        boxLiteral (src, srcStride, dst, dstStride, width, height, r, x0, y0, x1, y1);
        return;
    }
    // Bands of rows start their column sums afresh; exact sums make the bands independent.
    const int minRows = std::max (32, 4 * (2 * r + 1));
    parallelFor (y0, y1 + 1, minRows,
                 [&] (int ya, int yb)
                 { boxBandExact (src, srcStride, dst, dstStride, width, height, r, x0, x1, ya, yb); });
}

void mixPlanes8 (uint8_t* dst, int dstStride, const uint8_t* other, int otherStride, int width, int height,
                 int k)
{
    if (width <= 0 || height <= 0)
        return;
    const __m128i wa = _mm_set1_epi16 (static_cast<short> (256 - k));
    const __m128i wb = _mm_set1_epi16 (static_cast<short> (k));
    const __m128i bias = _mm_set1_epi16 (127);
    const __m128i z = _mm_setzero_si128();
    parallelFor (0, height, 64,
                 [&] (int ya, int yb)
                 {
                     for (int y = ya; y < yb; ++y)
                     {
                         uint8_t* d = rowAt (dst, dstStride, y);
                         const uint8_t* o = rowAt (other, otherStride, y);
                         int x = 0;
                         // a * (256 - k) + b * k + 127 <= 65407 fits 16 unsigned bits.
                         for (; x + 16 <= width; x += 16)
                         {
                             const __m128i a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (d + x));
                             const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (o + x));
                             __m128i lo = _mm_add_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (a, z), wa),
                                                         _mm_mullo_epi16 (_mm_unpacklo_epi8 (b, z), wb));
                             __m128i hi = _mm_add_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (a, z), wa),
                                                         _mm_mullo_epi16 (_mm_unpackhi_epi8 (b, z), wb));
                             lo = _mm_srli_epi16 (_mm_add_epi16 (lo, bias), 8);
                             hi = _mm_srli_epi16 (_mm_add_epi16 (hi, bias), 8);
                             _mm_storeu_si128 (reinterpret_cast<__m128i*> (d + x), _mm_packus_epi16 (lo, hi));
                         }
                         for (; x < width; ++x)
                             d[x] = static_cast<uint8_t> ((d[x] * (256 - k) + o[x] * k + 127) >> 8);
                     }
                 });
}

void boxBlurPlane8 (const uint8_t* src, int ss, uint8_t* dst, int ds, int w, int h, float radius)
{
    if (!(radius >= 1.0f))
    {
        copyPlane8 (src, ss, dst, ds, w, h);
        return;
    }
    boxBlur8 (src, ss, dst, ds, w, h, truncToInt (radius + 0.5f), 0, 0, w - 1, h - 1);
}

namespace
{
// The whole radii below and above a fractional radius and the weight of the upper one in 256ths.
struct RadiusSplit
{
    explicit RadiusSplit (float radius)
    {
        const float upper = std::ceil (radius);
        lower = static_cast<float> (truncToInt (radius));
        this->upper = upper;
        const float f = radius - upper + 1.0f;
        whole = f == 1.0f;
        k = truncToInt (f * 256.0f);
    }
    float lower = 0.0f, upper = 0.0f;
    bool whole = false;
    int k = 0;
};

struct Scratch
{
    Scratch (int w, int h)
        : pixels (new uint8_t[static_cast<size_t> (w) * static_cast<size_t> (h)]), stride (w)
    {
    }
    std::unique_ptr<uint8_t[]> pixels;
    int stride;
};
} // namespace

namespace
{
// The blurs at the two whole radii around a fractional radius, the upper one weighted by the
// fraction in 256ths; a whole radius blurs once. A lower radius of 0 is a copy.
void mixWholeRadii (PlaneBlurCore blur, const uint8_t* src, int ss, uint8_t* dst, int ds, int w, int h,
                    float radius)
{
    const RadiusSplit split (radius);
    blur (src, ss, dst, ds, w, h, split.lower);
    if (split.whole)
        return;
    Scratch upper (w, h);
    blur (src, ss, upper.pixels.get(), upper.stride, w, h, split.upper);
    mixPlanes8 (dst, ds, upper.pixels.get(), upper.stride, w, h, split.k);
}
} // namespace

void blurPlane8 (const uint8_t* src, int ss, uint8_t* dst, int ds, int w, int h, float radius)
{
    if (w <= 0 || h <= 0)
        return;
    if (radius <= 0.0f)
        copyPlane8 (src, ss, dst, ds, w, h);
    else if (radius < 3.0f)
        mixWholeRadii (boxBlurPlane8, src, ss, dst, ds, w, h, radius);
    else
    {
        const float half = radius * 0.5f;
        Scratch first (w, h);
        boxBlurPlane8 (src, ss, first.pixels.get(), first.stride, w, h, half);
        boxBlurPlane8 (first.pixels.get(), first.stride, dst, ds, w, h, half);
    }
}

void blurPlaneSmooth8 (const uint8_t* src, int ss, uint8_t* dst, int ds, int w, int h, float radius)
{
    if (w <= 0 || h <= 0)
        return;
    if (radius <= 0.0f)
        copyPlane8 (src, ss, dst, ds, w, h);
    else
        mixWholeRadii (blurPlane8, src, ss, dst, ds, w, h, radius);
}
} // namespace sx

void boxBlurPlane (const SxImageAlphaByte& source, SxImageAlphaByte& target, const SxBounds* area,
                   float radius)
{
    const sx::CommonSize size (source, target);
    if (size.isEmpty())
        return;
    if (!(radius >= 1.0f))
    {
        sx::copyPlane8 (source.pixels, source.width, target.pixels, target.width, size.width, size.height);
        return;
    }
    int x0 = 0, y0 = 0, x1 = size.width - 1, y1 = size.height - 1;
    if (area != nullptr)
    {
        x0 = sx::truncToInt (area->left);
        y0 = sx::truncToInt (area->top);
        x1 = sx::truncToInt (std::min (std::trunc (area->right), static_cast<float> (source.width - 1)));
        y1 = sx::truncToInt (std::min (std::trunc (area->bottom), static_cast<float> (source.height - 1)));
    }
    const sx::PlaneSource src (source, target);
    sx::boxBlur8 (src.pixels, src.stride, target.pixels, target.width, size.width, size.height,
                  sx::truncToInt (radius + 0.5f), x0, y0, x1, y1);
}

namespace
{
void blurPlanes (sx::PlaneBlurCore core, const SxImageAlphaByte& source, SxImageAlphaByte& target,
                 float radius)
{
    const sx::CommonSize size (source, target);
    if (size.isEmpty())
        return;
    const sx::PlaneSource src (source, target);
    core (src.pixels, src.stride, target.pixels, target.width, size.width, size.height, radius);
}
} // namespace

void blurPlane (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius)
{
    blurPlanes (sx::blurPlane8, source, target, radius);
}

void blurPlaneSmooth (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius)
{
    blurPlanes (sx::blurPlaneSmooth8, source, target, radius);
}
