#include "imaging/Resampling.h"

#include "imaging/GrayResampleRows.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/RowSums.h"
#include "imaging/GraySampler.h"
#include "imaging/SxBounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace sx
{
namespace
{
// Sums of up to this many bytes stay exact in single precision whatever their order.
constexpr long long kExactSumCount = 16777216 / 255;

struct Mapping
{
    float sL, sT, sR, sB, dL, dT, dR, dB;
};

// Destination columns x0..x1 and rows y0..y1 (inclusive) that are drawn.
struct Clip
{
    int x0, x1, y0, y1;
};

inline const uint8_t* srcRow (const GrayView& s, int y)
{
    return s.pixels + static_cast<size_t> (y) * static_cast<size_t> (s.stride);
}
// Where the destination rows go: row y at pixels + (y - top) x stride (a whole plane has top 0; a
// band of rows starts at its first row).
struct Rows
{
    uint8_t* pixels;
    int stride, top;
};
inline uint8_t* dstRow (const Rows& d, int y)
{
    return d.pixels + static_cast<size_t> (y - d.top) * static_cast<size_t> (d.stride);
}

// Rows drawn in parallel, at least minRows to a piece; each band gets its own scratch (whatever fn
// keeps between rows).
template <typename RowFn> void forRows (const Clip& c, RowFn fn, int minRows = 32)
{
    parallelPieces (c.y0, c.y1 + 1, minRows, fn);
}

// A few source rows after a per-row pass (horizontal filtering), reused by neighbouring
// destination rows. Entries are filled on demand; the least recently used one is replaced, so a
// cache with more entries than the rows one destination row needs never drops one of those.
template <typename T> class RowCache
{
public:
    RowCache (int entries, size_t length)
        : rows (static_cast<size_t> (entries), std::vector<T> (length)),
          tags (static_cast<size_t> (entries), -1), age (static_cast<size_t> (entries), 0)
    {
    }

    template <typename Fill> const T* get (int tag, Fill fill)
    {
        size_t victim = 0;
        for (size_t i = 0; i < tags.size(); ++i)
        {
            if (tags[i] == tag)
            {
                age[i] = ++clock;
                return rows[i].data();
            }
            if (age[i] < age[victim])
                victim = i;
        }
        fill (tag, rows[victim].data());
        tags[victim] = tag;
        age[victim] = ++clock;
        return rows[victim].data();
    }

private:
    std::vector<std::vector<T>> rows;
    std::vector<int> tags;
    std::vector<long long> age;
    long long clock = 0;
};

void drawNearest (const GrayView& s, const Rows& d, const Mapping& m, const Clip& c)
{
    const float dh = static_cast<float> (std::max (truncToInt (m.dB - m.dT), 1));
    const float dw = static_cast<float> (std::max (truncToInt (m.dR - m.dL), 1));
    std::vector<int> columns (static_cast<size_t> (c.x1 - c.x0 + 1));
    for (int x = c.x0; x <= c.x1; ++x)
        columns[static_cast<size_t> (x - c.x0)] = clampInt (
            truncToInt ((m.sR - m.sL) * (static_cast<float> (x) - m.dL) / dw + m.sL), 0, s.width - 1);
    forRows (c,
             [&] (int ya, int yb)
             {
                 for (int y = ya; y < yb; ++y)
                 {
                     const int sy =
                         clampInt (truncToInt ((m.sB - m.sT) * (static_cast<float> (y) - m.dT) / dh + m.sT),
                                   0, s.height - 1);
                     const uint8_t* in = srcRow (s, sy);
                     uint8_t* out = dstRow (d, y);
                     for (int x = c.x0; x <= c.x1; ++x)
                         out[x] = in[columns[static_cast<size_t> (x - c.x0)]];
                 }
             });
}

// The source position of destination column x (or row) in the bilinear and bicubic mappings.
inline float mapPosition (float s0, float s1, float d0, float reciprocal, int x)
{
    return (s1 - s0) * (static_cast<float> (x) - d0) * reciprocal + s0;
}

// Rows per piece of the fused half-size step: each destination row reads two source rows at about
// memory speed, so a piece must read kFusedPieceBytes to be worth handing to another thread (a
// preview-sized plane is done in less time than waking the workers takes).
constexpr int kFusedPieceBytes = 1 << 20;
int fusedRowsPerPiece (int sourceWidth)
{
    return std::max (32, kFusedPieceBytes / std::max (1, 2 * sourceWidth));
}

void drawBilinear (const GrayView& s, const Rows& d, const Mapping& m, const Clip& c)
{
    const float rh = 1.0f / static_cast<float> (std::max (truncToInt (m.dB - m.dT), 1));
    const float rw = 1.0f / static_cast<float> (std::max (truncToInt (m.dR - m.dL), 1));
    const int n = c.x1 - c.x0 + 1;
    BilinearColumns columns;
    for (int i = 0; i < n; ++i)
    {
        const float fx = mapPosition (m.sL, m.sR, m.dL, rw, c.x0 + i);
        const int X = clampInt (truncToInt (fx), 0, s.width - 1);
        columns.add (X, X < s.width - 1 ? X + 1 : X,
                     clampInt (truncToInt ((fx - static_cast<float> (X)) * 256.0f), 0, 256));
    }
    columns.prepare (s.width);
    // Horizontal step of one source row: (s(X) * (256 - wx) + s(X1) * wx + 127) >> 8.
    auto filterRow = [&] (int sy, uint16_t* out) { columns.filter (srcRow (s, sy), out); };
    const auto sourceRows = [&] (int y, int& Y, int& Y1, int& wy)
    {
        const float fy = mapPosition (m.sT, m.sB, m.dT, rh, y);
        Y = clampInt (truncToInt (fy), 0, s.height - 1);
        Y1 = std::min (Y + 1, s.height - 1);
        wy = clampInt (truncToInt ((fy - static_cast<float> (Y)) * 256.0f), 0, 256);
    };
    // Shrinking by about half or more, a source row serves one destination row: both steps run in
    // one pass with nothing kept between rows.
    if ((m.sB - m.sT) * rh >= 1.5f && columns.fusesRows())
    {
        forRows (
            c,
            [&] (int ya, int yb)
            {
                for (int y = ya; y < yb; ++y)
                {
                    int Y, Y1, wy;
                    sourceRows (y, Y, Y1, wy);
                    columns.filterBlend (srcRow (s, Y), srcRow (s, Y1), wy, dstRow (d, y) + c.x0);
                }
            },
            fusedRowsPerPiece (s.width));
        return;
    }
    forRows (c,
             [&] (int ya, int yb)
             {
                 RowCache<uint16_t> cache (3, static_cast<size_t> (n) + 8);
                 for (int y = ya; y < yb; ++y)
                 {
                     int Y, Y1, wy;
                     sourceRows (y, Y, Y1, wy);
                     const uint16_t* a = cache.get (Y, filterRow);
                     const uint16_t* b = cache.get (Y1, filterRow);
                     uint8_t* out = dstRow (d, y) + c.x0;
                     blendLinear (a, b, wy, out, n);
                 }
             });
}

void drawBicubic (const GrayView& s, const Rows& d, const Mapping& m, const Clip& c)
{
    const float rh = 1.0f / static_cast<float> (std::max (truncToInt (m.dB - m.dT), 1));
    const float rw = 1.0f / static_cast<float> (std::max (truncToInt (m.dR - m.dL), 1));
    const int n = c.x1 - c.x0 + 1;
    BicubicColumns columns;
    for (int i = 0; i < n; ++i)
    {
        const float fx = mapPosition (m.sL, m.sR, m.dL, rw, c.x0 + i);
        const int X = truncToInt (fx);
        float weights[4];
        cubicWeights (fx - static_cast<float> (X), weights);
        int taps[4];
        for (int k = 0; k < 4; ++k)
            taps[k] = clampInt (X - 1 + k, 0, s.width - 1);
        columns.add (taps, weights);
    }
    columns.prepare (s.width);
    // Each source row summed with the column weights, in the sampler's order.
    auto filterRow = [&] (int sy, float* out) { columns.filter (srcRow (s, sy), out); };
    forRows (c,
             [&] (int ya, int yb)
             {
                 RowCache<float> cache (6, static_cast<size_t> (n) + 8);
                 for (int y = ya; y < yb; ++y)
                 {
                     const float fy = mapPosition (m.sT, m.sB, m.dT, rh, y);
                     const int Y = truncToInt (fy);
                     float wy[4];
                     cubicWeights (fy - static_cast<float> (Y), wy);
                     const float* r[4];
                     for (int k = 0; k < 4; ++k)
                         r[k] = cache.get (clampInt (Y - 1 + k, 0, s.height - 1), filterRow);
                     uint8_t* out = dstRow (d, y) + c.x0;
                     blendCubic (r, wy, out, n);
                 }
             });
}

// Box average. Spans: yb = sT + (sB - sT) (y - dT) rh, ya the same for y + 1; rows first = trunc(yb)
// while row < last = (ya > yb ? ya : yb + 1) limited to the source height; columns likewise.
// Both ends are limited to `limit`: a span that starts past the source is empty there and never
// indexes beyond it; positions below 0 stay (they count, as zeros).
struct Span
{
    int begin, end; // whole positions begin .. end - 1
    long long size() const { return static_cast<long long> (end) - begin; }
};

Span boxSpan (float s0, float s1, float d0, float d1, int x, int limit)
{
    if (d1 - d0 == 0.0f)
    {
        // A destination one pixel wide (or high) takes the whole source span; the general rule
        // would divide by zero here.
        const int begin = std::min (truncToInt (s0), limit);
        return {begin, std::max (begin, std::min (truncToInt (s1 + 1.0f), limit))};
    }
    const float reciprocal = 1.0f / (d1 - d0);
    const float b = s0 + (s1 - s0) * (static_cast<float> (x) - d0) * reciprocal;
    const float a = s0 + (s1 - s0) * (static_cast<float> (x + 1) - d0) * reciprocal;
    float last = a > b ? a : b + 1.0f;
    last = std::min (last, static_cast<float> (limit));
    const int begin = std::min (truncToInt (b), limit);
    // Whole positions p >= begin with p < last.
    const int end = std::max (begin, truncToInt (std::ceil (last)));
    return {begin, end};
}

// out[i] = trunc(sum * (1 / count)) for each destination column, count = the span's pixels times
// nRows; a span without pixels writes 0. The reciprocals are formed once per span width.
template <typename SumOf>
void writeMeans (uint8_t* out, const std::vector<Span>& cols, long long widest, long long nRows, SumOf sumOf)
{
    float reciprocal[64];
    const bool tabled = widest < 64;
    for (int w = 1; tabled && w <= widest; ++w)
        reciprocal[w] = 1.0f / static_cast<float> (w * nRows);
    for (size_t i = 0; i < cols.size(); ++i)
    {
        const long long w = cols[i].size();
        if (w <= 0)
        {
            out[i] = 0;
            continue;
        }
        const float r = tabled ? reciprocal[w] : 1.0f / static_cast<float> (w * nRows);
        out[i] = static_cast<uint8_t> (truncToInt (sumOf (cols[i]) * r));
    }
}

// Destination rows [ya, yb) of the box average.
void boxRows (const GrayView& s, const Rows& d, const Mapping& m, const Clip& c,
              const std::vector<Span>& cols, int colLo, int colHi, long long widest, int ya, int yb)
{
    const int n = colHi - colLo;
    std::vector<uint16_t> colSum (static_cast<size_t> (n) + 1);
    std::vector<uint32_t> prefix (static_cast<size_t> (n) + 1);
    int sumBegin = 0, sumEnd = 0; // source rows summed in colSum
    for (int y = ya; y < yb; ++y)
    {
        const Span rows = boxSpan (m.sT, m.sB, m.dT, m.dB, y, s.height);
        if (rows.end <= rows.begin)
            continue; // no source row: the destination row keeps its bytes
        uint8_t* out = dstRow (d, y) + c.x0;
        const long long nRows = rows.size();
        const int r0 = std::max (rows.begin, 0);
        if (nRows * widest > kExactSumCount || rows.end - r0 > 257)
        {
            // Large boxes: single-precision sums in row order, as defined.
            writeMeans (out, cols, widest, nRows,
                        [&] (const Span& sp)
                        {
                            float sum = 0.0f;
                            for (int r = r0; r < rows.end; ++r)
                                for (int x = std::max (sp.begin, 0); x < sp.end; ++x)
                                    sum += static_cast<float> (srcRow (s, r)[x]);
                            return sum;
                        });
            sumBegin = sumEnd = 0;
            continue;
        }
        // Whole-number sums below 2^24: integer sums equal the single-precision ones in any order.
        // The rows summed per column (at most 257 of them, so 16 bits hold the sums) slide down
        // with the destination rows.
        if (r0 < sumBegin || rows.end < sumEnd || r0 >= sumEnd)
        {
            std::fill (colSum.begin(), colSum.end(), 0);
            sumBegin = sumEnd = r0;
        }
        for (; sumBegin < r0; ++sumBegin)
            addRowSums16 (colSum.data(), nullptr, srcRow (s, sumBegin) + colLo, n);
        for (; sumEnd < rows.end; ++sumEnd)
            addRowSums16 (colSum.data(), srcRow (s, sumEnd) + colLo, nullptr, n);
        // prefix[x + 1 - colLo] - prefix[b - colLo] is the sum of columns b .. x.
        prefixSums16 (colSum.data(), prefix.data(), n);
        writeMeans (out, cols, widest, nRows,
                    [&] (const Span& sp)
                    {
                        const int b = std::max (sp.begin, 0);
                        return sp.end > b ? static_cast<float> (prefix[static_cast<size_t> (sp.end - colLo)] -
                                                                prefix[static_cast<size_t> (b - colLo)])
                                          : 0.0f;
                    });
    }
}

void drawBox (const GrayView& s, const Rows& d, const Mapping& m, const Clip& c)
{
    const int n = c.x1 - c.x0 + 1;
    std::vector<Span> cols (static_cast<size_t> (n));
    int colLo = s.width, colHi = 0;
    long long widest = 0;
    for (int i = 0; i < n; ++i)
    {
        const Span sp = boxSpan (m.sL, m.sR, m.dL, m.dR, c.x0 + i, s.width);
        cols[static_cast<size_t> (i)] = sp;
        colLo = std::min (colLo, std::max (sp.begin, 0));
        colHi = std::max (colHi, sp.end);
        widest = std::max (widest, sp.size());
    }
    colLo = std::min (colLo, colHi);

    forRows (c, [&] (int ya, int yb) { boxRows (s, d, m, c, cols, colLo, colHi, widest, ya, yb); });
}

// drawGrayRegion8 into a destination of dstWidth x dstHeight, drawing only its rows [rowBegin, rowEnd).
void drawRegion (const GrayView& src, int dstWidth, int dstHeight, const float sa[4], const float da[4],
                 SxResampling mode, int rowBegin, int rowEnd, const Rows& out)
{
    if (src.pixels == nullptr || out.pixels == nullptr || src.width <= 0 || src.height <= 0 ||
        dstWidth <= 0 || dstHeight <= 0)
        return;
    const Mapping m{sa[0], sa[1], sa[2], sa[3], da[0], da[1], da[2], da[3]};
    const Clip c{std::max (truncToInt (m.dL), 0), std::min (truncToInt (m.dR), dstWidth - 1),
                 std::max ({truncToInt (m.dT), 0, rowBegin}), std::min ({truncToInt (m.dB), dstHeight - 1, rowEnd - 1})};
    if (c.x1 < c.x0 || c.y1 < c.y0)
        return;
    if (mode == SxResampling::bySize)
        mode = m.dR - m.dL > m.sR - m.sL ? SxResampling::bilinear : SxResampling::boxAverage;
    switch (mode)
    {
    case SxResampling::nearest:
        drawNearest (src, out, m, c);
        break;
    case SxResampling::bilinear:
        drawBilinear (src, out, m, c);
        break;
    case SxResampling::bicubic:
        drawBicubic (src, out, m, c);
        break;
    case SxResampling::boxAverage:
        drawBox (src, out, m, c);
        break;
    default: // clear and unnamed values draw nothing
        break;
    }
}
} // namespace

void drawGrayRegion8 (const GrayView& src, const GrayTarget& dst, const float sa[4], const float da[4],
                      SxResampling mode)
{
    drawRegion (src, dst.width, dst.height, sa, da, mode, 0, dst.height, {dst.pixels, dst.stride, 0});
}

void drawGrayRegionRows8 (const GrayView& src, int dstWidth, int dstHeight, const float sa[4],
                          const float da[4], SxResampling mode, int y0, int y1, uint8_t* rows, int stride)
{
    drawRegion (src, dstWidth, dstHeight, sa, da, mode, y0, y1, {rows, stride, y0});
}
} // namespace sx

namespace
{
void truncateArea (SxBounds& a)
{
    a.left = std::trunc (a.left);
    a.top = std::trunc (a.top);
    a.right = std::trunc (a.right);
    a.bottom = std::trunc (a.bottom);
}
} // namespace

void copyGrayImageRegion (const SxImageAlphaByte& source, SxImageAlphaByte& destination, SxBounds& area,
                          float x, float y)
{
    truncateArea (area);
    if (destination.pixels == nullptr || source.pixels == nullptr)
        return;
    // Shift from source to destination coordinates; 64-bit so no edge arithmetic can overflow.
    const long long dx = sx::truncToInt (x - area.left);
    const long long dy = sx::truncToInt (y - area.top);
    const long long right =
        std::min ({static_cast<long long> (sx::truncToInt (static_cast<float> (dx) + area.right)),
                   static_cast<long long> (destination.width) - 1, dx + source.width - 1});
    const long long bottom =
        std::min ({static_cast<long long> (sx::truncToInt (static_cast<float> (dy) + area.bottom)),
                   static_cast<long long> (destination.height) - 1, dy + source.height - 1});
    const long long left = std::max ({static_cast<long long> (sx::truncToInt (x)), 0LL, dx});
    const long long top = std::max ({static_cast<long long> (sx::truncToInt (y)), 0LL, dy});
    if (bottom < top || right < left)
        return;
    if (x == 0.0f && y == 0.0f && source.width == destination.width && source.height == destination.height &&
        left == 0 && top == 0 && right == destination.width - 1 && bottom == destination.height - 1)
    {
        std::memcpy (destination.pixels, source.pixels, destination.pixelCount());
        return;
    }
    for (long long row = top; row <= bottom; ++row)
        std::memcpy (destination.getRow (static_cast<int> (row)) + left,
                     source.getRow (static_cast<int> (row - dy)) + (left - dx),
                     static_cast<size_t> (right - left + 1));
}

void drawGrayImageRegion (const SxImageAlphaByte& source, SxImageAlphaByte& destination, SxBounds& sourceArea,
                          SxBounds& destinationArea, SxResampling mode)
{
    truncateArea (sourceArea);
    truncateArea (destinationArea);
    const SxBounds& s = sourceArea;
    const SxBounds& d = destinationArea;
    if (std::trunc (d.bottom - d.top) == std::trunc (s.bottom - s.top) &&
        std::trunc (d.right - d.left) == std::trunc (s.right - s.left))
    {
        copyGrayImageRegion (source, destination, sourceArea, d.left, d.top);
        return;
    }
    const float sa[4] = {s.left, s.top, s.right, s.bottom};
    const float da[4] = {d.left, d.top, d.right, d.bottom};
    sx::drawGrayRegion8 ({source.pixels, source.width, source.height, source.width},
                         {destination.pixels, destination.width, destination.height, destination.width}, sa,
                         da, mode);
}
