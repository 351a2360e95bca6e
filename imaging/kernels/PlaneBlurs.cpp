#include "imaging/kernels/PlaneBlurs.h"

#include "imaging/PictureAllocationSeam.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/RowSums.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/PlaneOps.h"
#include "imaging/SxBounds.h"
#include "imaging/kernels/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace sx
{
using namespace sx::vec;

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

// Rows [ya, yb) of the box blur with integer sums (r <= kMaxExactRadius).
void boxBandExact (const uint8_t* src, int ss, uint8_t* dst, int ds, int W, int H, int r, int x0, int x1,
                   int ya, int yb, const RowFinish& finish)
{
    const int cA = std::max (x0 - r, 0);
    const int cB = std::min (x1 + r, W - 1);
    const int n = cB - cA + 1;
    std::vector<uint16_t> col (static_cast<size_t> (n), 0);
    std::vector<uint32_t> pre (static_cast<size_t> (n) + 1, 0);

    for (int y = std::max (ya - r, 0); y <= std::min (ya + r, H - 1); ++y)
        addRowSums16 (col.data(), rowAt (src, ss, y) + cA, nullptr, n);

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
                addRowSums16 (col.data(), in, out, n);
        }
        const int rows = std::min (y + r, H - 1) - std::max (y - r, 0) + 1;
        const uint32_t* p = pre.data();
        prefixSums16 (col.data(), pre.data(), n);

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
            divideDifferences (p + (x + r + 1 - cA), p + (x - r - cA), d + x, xi1 + 1 - x,
                               ExactDivider (static_cast<uint32_t> ((2 * r + 1) * rows)));
            x = xi1 + 1;
        }
        for (; x <= x1; ++x)
            edgePixel (x);
        if (finish)
            finish (y);
    }
}

// Calls finish for rows [y0, y1) in parallel, when it is set.
void finishRows (int y0, int y1, const RowFinish& finish)
{
    if (finish)
        parallelPieces (y0, y1, 16,
                        [&] (int ya, int yb)
                        {
                            for (int y = ya; y < yb; ++y)
                                finish (y);
                        });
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
               int x0, int y0, int x1, int y1, const RowFinish& finish)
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
        finishRows (y0, y1 + 1, finish);
        return;
    }
    // Bands of rows start their column sums afresh; exact sums make the bands independent.
    const int minRows = std::max (32, 4 * (2 * r + 1));
    parallelPieces (
        y0, y1 + 1, minRows,
        [&] (int ya, int yb)
        { boxBandExact (src, srcStride, dst, dstStride, width, height, r, x0, x1, ya, yb, finish); });
}

namespace
{
// One row of mixPlanes8: d = (d * (256 - k) + o * k + 127) >> 8.
void mixRow8 (uint8_t* d, const uint8_t* o, int width, int k)
{
    const Bits128 wa = splat16x8 (static_cast<short> (256 - k));
    const Bits128 wb = splat16x8 (static_cast<short> (k));
    const Bits128 bias = splat16x8 (127);
    const Bits128 z = zero128();
    int x = 0;
    // a * (256 - k) + b * k + 127 <= 65407 fits 16 unsigned bits.
    for (; x + 16 <= width; x += 16)
    {
        const Bits128 a = load128 (d + x);
        const Bits128 b = load128 (o + x);
        Bits128 lo = add16 (mulLow16 (unpackLo8 (a, z), wa), mulLow16 (unpackLo8 (b, z), wb));
        Bits128 hi = add16 (mulLow16 (unpackHi8 (a, z), wa), mulLow16 (unpackHi8 (b, z), wb));
        lo = shiftRight16<8> (add16 (lo, bias));
        hi = shiftRight16<8> (add16 (hi, bias));
        store128 (d + x, pack16ToU8 (lo, hi));
    }
    for (; x < width; ++x)
        d[x] = static_cast<uint8_t> ((d[x] * (256 - k) + o[x] * k + 127) >> 8);
}
} // namespace

void mixPlanes8 (const uint8_t* other, int otherStride, uint8_t* dst, int dstStride, int width, int height,
                 int k)
{
    if (width <= 0 || height <= 0)
        return;
    parallelPieces (0, height, 64,
                    [&] (int ya, int yb)
                    {
                        for (int y = ya; y < yb; ++y)
                            mixRow8 (rowAt (dst, dstStride, y), rowAt (other, otherStride, y), width, k);
                    });
}

void boxBlurPlane8 (const uint8_t* src, int ss, uint8_t* dst, int ds, int w, int h, float radius,
                    const RowFinish& finish)
{
    if (radius >= 1.0f)
    {
        boxBlur8 (src, ss, dst, ds, w, h, truncToInt (radius + 0.5f), 0, 0, w - 1, h - 1, finish);
        return;
    }
    copyPlane8 (src, ss, dst, ds, w, h);
    finishRows (0, h, finish);
}

void boxBlurPlane8 (const uint8_t* src, int ss, uint8_t* dst, int ds, int w, int h, float radius)
{
    boxBlurPlane8 (src, ss, dst, ds, w, h, radius, {});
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
        : pixels (sx::makePicturePixels<uint8_t> (static_cast<size_t> (w) * static_cast<size_t> (h))),
          stride (w)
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
    // When the upper radius is one box pass (the box core, or blurPlane8 below 3), each of its rows
    // is mixed in as soon as the pass has written it, while it is still in the cache.
    const PlaneBlurCore box = boxBlurPlane8;
    if (blur == box || (blur == blurPlane8 && split.upper < 3.0f))
    {
        uint8_t* const u = upper.pixels.get();
        const int us = upper.stride, k = split.k;
        boxBlurPlane8 (src, ss, u, us, w, h, split.upper,
                       [=] (int y) { mixRow8 (rowAt (dst, ds, y), rowAt (u, us, y), w, k); });
        return;
    }
    blur (src, ss, upper.pixels.get(), upper.stride, w, h, split.upper);
    mixPlanes8 (upper.pixels.get(), upper.stride, dst, ds, w, h, split.k);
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
