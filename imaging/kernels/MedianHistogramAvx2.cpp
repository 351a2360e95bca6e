// Constant-time median over one tile with AVX2.
//
// Every column of the tile, plus r columns of context on each side, keeps a histogram of the
// 2r + 1 values of its window rows: 16 coarse bins (value >> 4) and, per coarse bin, 16 fine bins.
// The counts are kept as running counts (bin b holds the number of values in bins 0 .. b), 8 bits
// each, so summing columns gives running counts of the window directly and the bin holding the
// median is found with one comparison. The window's coarse counts move by one column per output
// pixel; the fine counts of only the coarse bin that holds the median are brought up to date,
// lazily, from the column where they were last current (in a register along a run of pixels whose
// medians share the coarse bin).
//
// Context columns beyond the image's edges are copies of the edge column ("virtual columns"), so
// the window of output column j is always the 2r + 1 virtual columns j .. j + 2r.
#include "imaging/kernels/MedianFilterParts.h"
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorOps.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace sx::median
{
using namespace sx::vec;

namespace
{
constexpr size_t kCoarseBytes = 16; // per virtual column
constexpr size_t kFineBytes = 256;  // per virtual column, spread over the 16 coarse bins

size_t alignUp (size_t v)
{
    return (v + 63) & ~static_cast<size_t> (63);
}

// from[b]: 1 in lanes b .. 15: the change of a column's running counts when one value of bin b
// comes in.
struct RunningSteps
{
    alignas (16) uint8_t from[16][16];
    constexpr RunningSteps() : from()
    {
        for (int b = 0; b < 16; ++b)
            for (int i = 0; i < 16; ++i)
                from[b][i] = i >= b ? 1 : 0;
    }
};
constexpr RunningSteps kSteps;

SX_AVX2_BEGIN
[[gnu::always_inline]] inline Bits128 load16 (const uint8_t* p)
{
    return loadAligned128 (p);
}

[[gnu::always_inline]] inline void store16 (uint8_t* p, Bits128 v)
{
    storeAligned128 (p, v);
}

[[gnu::always_inline]] inline Bits256 widen (const uint8_t* counts16)
{
    return widenU8To16x16 (load16 (counts16));
}

// How many of the (non-decreasing) running counts do not exceed the limit: the first bin at which
// the running count exceeds the limit.
[[gnu::always_inline]] inline int binAbove (Bits256 running, Bits256 limit, Bits256& notAbove)
{
    notAbove = equal16 (minU16 (running, limit), running);
    return __builtin_popcount (static_cast<unsigned> (byteSigns (notAbove))) >> 1;
}

// Moves one column's histogram down a row: value `in` comes in, value `gone` goes out. fine points at
// the column's counts of coarse bin 0; those of bin k lie k * fineStride further.
[[gnu::always_inline]] inline void moveColumn (uint8_t* coarse, uint8_t* fine, size_t fineStride, int in,
                                               int gone)
{
    store16 (coarse,
             sub8 (add8 (load16 (coarse), load16 (kSteps.from[in >> 4])), load16 (kSteps.from[gone >> 4])));
    uint8_t* fo = fine + static_cast<size_t> (gone >> 4) * fineStride;
    store16 (fo, sub8 (load16 (fo), load16 (kSteps.from[gone & 15])));
    uint8_t* fi = fine + static_cast<size_t> (in >> 4) * fineStride;
    store16 (fi, add8 (load16 (fi), load16 (kSteps.from[in & 15])));
}
} // namespace
SX_AVX2_END

size_t tileScratchBytes (int columns, int radius)
{
    const size_t nv = static_cast<size_t> (columns) + 2 * static_cast<size_t> (radius);
    const size_t n = static_cast<size_t> (columns);
    return alignUp (nv * sizeof (int)) + alignUp (nv * kCoarseBytes) + alignUp (nv * kFineBytes) +
           alignUp (n + 32) + n * sizeof (uint16_t) + 64;
}

SX_AVX2_BEGIN
namespace
{
// Length of the run of equal bytes starting at bins[0], at most limit: 32 at a time. bins must be
// readable 32 bytes beyond limit - 1.
[[gnu::always_inline]] inline int runLength (const uint8_t* bins, int limit)
{
    const Bits256 first = splat8x32 (static_cast<char> (bins[0]));
    int e = 0;
    while (e < limit)
    {
        const unsigned same = static_cast<unsigned> (byteSigns (equal8 (load256 (bins + e), first)));
        if (same != 0xffffffffu)
            return std::min (limit, e + __builtin_ctz (~same));
        e += 32;
    }
    return limit;
}
} // namespace

// Each row goes in three passes: every column's histogram moves down a row; the window's coarse
// counts slide along the row, giving each pixel its coarse bin and the rank left to find inside it;
// then the fine counts slide along each run of pixels that share a coarse bin. The passes keep the
// data-dependent branches of the last apart from the work of the first two.
void filterTileAvx2 (const Raster& R, int r, int channel, int xa, int xb, int ya, int yb, uint8_t* scratch)
{
    const int W = R.width, H = R.height, ch = R.channels;
    const int n = xb - xa;
    const int nv = n + 2 * r;
    const int span = 2 * r + 1;

    uint8_t* base = reinterpret_cast<uint8_t*> (alignUp (reinterpret_cast<size_t> (scratch)));
    int* offset = reinterpret_cast<int*> (base); // byte offset of each virtual column in a row
    uint8_t* colC = base + alignUp (static_cast<size_t> (nv) * sizeof (int));
    uint8_t* colF = colC + alignUp (static_cast<size_t> (nv) * kCoarseBytes);
    uint8_t* binRow = colF + alignUp (static_cast<size_t> (nv) * kFineBytes); // coarse bin per pixel
    uint16_t* rankRow = reinterpret_cast<uint16_t*> (binRow + alignUp (static_cast<size_t> (n) + 32));
    const size_t fineStride = static_cast<size_t> (nv) * 16; // bytes per coarse bin
    std::memset (colC, 0, static_cast<size_t> (nv) * kCoarseBytes);
    std::memset (colF, 0, static_cast<size_t> (nv) * kFineBytes);
    std::memset (binRow + n, 0, 32);
    for (int v = 0; v < nv; ++v)
        offset[v] = std::clamp (xa - r + v, 0, W - 1) * ch + channel;

    auto coarseOf = [&] (int v) { return colC + static_cast<size_t> (v) * 16; };
    auto fineOf = [&] (int k, int v)
    { return colF + static_cast<size_t> (k) * fineStride + static_cast<size_t> (v) * 16; };
    auto rowOf = [&] (int y) { return R.src + static_cast<size_t> (std::clamp (y, 0, H - 1)) * R.srcStride; };

    // Column histograms for row ya - 1 (its window rows ya - 1 - r .. ya - 1 + r, clamped); each row
    // then moves them down by one.
    for (int i = -r; i <= r; ++i)
    {
        const uint8_t* row = rowOf (ya - 1 + i);
        for (int v = 0; v < nv; ++v)
        {
            const int val = row[offset[v]];
            uint8_t* c = coarseOf (v);
            store16 (c, add8 (load16 (c), load16 (kSteps.from[val >> 4])));
            uint8_t* f = fineOf (val >> 4, v);
            store16 (f, add8 (load16 (f), load16 (kSteps.from[val & 15])));
        }
    }

    const int t = 2 * r * r + 2 * r; // rank sought: the median is the (t + 1)-th smallest
    const Bits256 rank = splat16x16 (static_cast<short> (t));
    alignas (32) uint16_t windowFine[16][16];
    int last[16]; // the fine counts of bin k in windowFine[k] cover virtual columns last[k] - span ..
    alignas (32) uint16_t lanes[32] = {}; // lanes[1 + b]: the window's running count of coarse bin b

    for (int y = ya; y < yb; ++y)
    {
        // Row y + r comes into each column's window, row y - r - 1 goes out (both clamped).
        const uint8_t* gone = rowOf (y - r - 1);
        const uint8_t* in = rowOf (y + r);
        for (int v = 0; v < nv; ++v)
            moveColumn (coarseOf (v), colF + static_cast<size_t> (v) * 16, fineStride, in[offset[v]],
                        gone[offset[v]]);

        // The coarse bin of each pixel, and the rank sought among the values of that bin.
        Bits256 window = zero256();
        for (int v = 0; v < 2 * r; ++v)
            window = add16 (window, widen (coarseOf (v)));
        for (int j = 0; j < n; ++j)
        {
            window = add16 (window, widen (coarseOf (j + 2 * r)));
            Bits256 notAbove;
            const int k = binAbove (window, rank, notAbove);
            store256 (lanes + 1, window);
            binRow[j] = static_cast<uint8_t> (k);
            rankRow[j] = static_cast<uint16_t> (t - lanes[k]);
            window = sub16 (window, widen (coarseOf (j)));
        }

        // The fine bin, a run of pixels with the same coarse bin at a time.
        std::fill (std::begin (last), std::end (last), -1);
        uint8_t* const out = R.dst + static_cast<size_t> (y) * R.dstStride +
                             static_cast<size_t> (xa) * static_cast<size_t> (ch) + static_cast<size_t> (channel);
        const size_t outStep = static_cast<size_t> (ch);
        for (int j = 0; j < n;)
        {
            const int k = binRow[j];
            const int e = j + runLength (binRow + j, n - j);
            const uint8_t* curFine = fineOf (k, 0);
            auto column = [curFine] (int c) { return widen (curFine + static_cast<size_t> (c) * 16); };
            const int need = j + span; // the fine counts must cover virtual columns j .. need - 1
            const int had = last[k];
            Bits256 fine;
            if (had <= j || 2 * (need - had) > span)
            {
                Bits256 a = zero256(), b = zero256();
                int c = j;
                for (; c + 1 < need; c += 2)
                {
                    a = add16 (a, column (c));
                    b = add16 (b, column (c + 1));
                }
                if (c < need)
                    a = add16 (a, column (c));
                fine = add16 (a, b);
            }
            else
            {
                fine = loadAligned256 (windowFine[k]);
                for (int c = had; c < need; ++c)
                    fine = sub16 (add16 (fine, column (c)), column (c - span));
            }
            const int kBase = 16 * k;
            Bits256 notAbove;
            out[static_cast<size_t> (j) * outStep] =
                static_cast<uint8_t> (kBase + binAbove (fine, splat16x16 (static_cast<short> (rankRow[j])), notAbove));
            for (int i = j + 1; i < e; ++i)
            {
                fine = sub16 (add16 (fine, column (i + 2 * r)), column (i - 1));
                out[static_cast<size_t> (i) * outStep] = static_cast<uint8_t> (
                    kBase + binAbove (fine, splat16x16 (static_cast<short> (rankRow[i])), notAbove));
            }
            storeAligned256 (windowFine[k], fine);
            last[k] = e - 1 + span;
            j = e;
        }
    }
}
SX_AVX2_END
} // namespace sx::median
