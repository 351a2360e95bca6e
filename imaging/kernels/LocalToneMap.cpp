#include "imaging/kernels/LocalToneMap.h"

#include "imaging/PictureAllocationSeam.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/DericheLanes.h"
#include "imaging/kernels/ClampTrunc.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/TransposePlane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

void dericheCoefficients (double n[5], double m[5], double d[5], double dAnti[5], double bn[5], double bm[5],
                          double sigma)
{
    const double a0 = 1.6803, a1 = 3.735, b0 = 1.783, b1 = 1.723;
    const double w0 = 0.6318, w1 = 1.997, c0 = -0.6803, c1 = -0.2598;

    const double k = 2.5066282746310002 * sigma;
    const double A0 = a0 / k, A1 = a1 / k, C0 = c0 / k, C1 = c1 / k;

    const double e0 = std::exp (-b0 / sigma), e1 = std::exp (-b1 / sigma);
    const double cos0 = std::cos (w0 / sigma), sin0 = std::sin (w0 / sigma);
    const double cos1 = std::cos (w1 / sigma), sin1 = std::sin (w1 / sigma);
    const double e00 = std::exp (-2.0 * b0 / sigma), e11 = std::exp (-2.0 * b1 / sigma);
    const double e01 = std::exp (-(b0 + b1) / sigma);
    const double e100 = std::exp (-(b1 + 2.0 * b0) / sigma), e011 = std::exp (-(b0 + 2.0 * b1) / sigma);

    n[0] = A0 + C0;
    n[1] = e1 * (C1 * sin1 - (2.0 * A0 + C0) * cos1) + e0 * (A1 * sin0 - (2.0 * C0 + A0) * cos0);
    n[2] = C0 * e00 + 2.0 * e01 * ((A0 + C0) * cos1 * cos0 - A1 * cos1 * sin0 - C1 * cos0 * sin1) + A0 * e11;
    n[3] = (C1 * sin1 - C0 * cos1) * e100 + (A1 * sin0 - A0 * cos0) * e011;
    n[4] = 0.0;

    d[0] = 0.0;
    d[1] = -2.0 * e1 * cos1 - 2.0 * e0 * cos0;
    d[2] = 4.0 * cos1 * cos0 * e01 + e11 + e00;
    d[3] = -2.0 * cos0 * e011 - 2.0 * cos1 * e100;
    d[4] = std::exp (-2.0 * (b1 + b0) / sigma);

    m[0] = 0.0;
    for (int i = 0; i < 5; ++i)
    {
        dAnti[i] = d[i];
        if (i > 0)
            m[i] = n[i] - d[i] * n[0];
    }

    const double SD = 1.0 + d[0] + d[1] + d[2] + d[3] + d[4];
    const double SN = n[0] + n[1] + n[2] + n[3] + n[4];
    const double SM = m[1] + m[2] + m[3] + m[4];
    for (int i = 0; i < 5; ++i)
    {
        bn[i] = d[i] * SN / SD;
        bm[i] = dAnti[i] * SM / SD;
    }
}

namespace
{
// Causal results of one lane group of `height` rows, 32-byte aligned.
class CausalScratch
{
public:
    explicit CausalScratch (int height) : storage (static_cast<size_t> (height) * kDericheLanes + 4) {}
    double* get()
    {
        return reinterpret_cast<double*> ((reinterpret_cast<uintptr_t> (storage.data()) + 31) & ~uintptr_t (31));
    }

private:
    std::vector<double> storage;
};

// Filters columns first .. end - 1 of a plane of the given row stride and height. Whole groups of
// lanes are filtered where they lie; a last, narrower group goes through a buffer whose spare lanes
// repeat its last column.
void filterColumnRange (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int height,
                        int first, int end, double* causal)
{
    constexpr int lanes = kDericheLanes;
    int x = first;
    for (; x + lanes <= end; x += lanes)
        dericheLanes (f, in + x, out + x, stride, height, causal);
    if (x == end)
        return;
    const int n = end - x;
    std::vector<uint8_t> buffer (static_cast<size_t> (height) * lanes);
    for (int y = 0; y < height; ++y)
        for (int k = 0; k < lanes; ++k)
            buffer[static_cast<size_t> (y) * lanes + static_cast<size_t> (k)] =
                in[y * stride + x + std::min (k, n - 1)];
    dericheLanes (f, buffer.data(), buffer.data(), lanes, height, causal);
    for (int y = 0; y < height; ++y)
        for (int k = 0; k < n; ++k)
            out[y * stride + x + k] = buffer[static_cast<size_t> (y) * lanes + static_cast<size_t> (k)];
}

// One column pass over a plane: its filter, its input and its output (which may be the input).
struct ColumnPass
{
    const DericheFilter& filter;
    const uint8_t* in;
    uint8_t* out;
};

// Two column passes over planes of the same size (width x height, rows of width bytes) in one
// split of the columns across threads, in whole lane groups: each group goes through both passes
// in turn, so the second pass finds its columns' rows in the cache when both read the same plane,
// and the threads wait once instead of twice. The groups go out in pieces, several per thread, so a
// thread held up by another process delays only its piece.
void filterColumns (const ColumnPass& first, const ColumnPass& second, int width, int height)
{
    const int groups = (width + kDericheLanes - 1) / kDericheLanes;
    sx::parallelPieces (0, groups, 4,
                     [&] (int g0, int g1)
                     {
                         CausalScratch causal (height);
                         for (int g = g0; g < g1; ++g)
                         {
                             const int x0 = g * kDericheLanes, x1 = std::min (width, x0 + kDericheLanes);
                             for (const ColumnPass* pass : {&first, &second})
                                 filterColumnRange (pass->filter, pass->in, pass->out, width, height, x0, x1,
                                                    causal.get());
                         }
                     });
}

constexpr int kBins = 2000;
using Histogram = std::array<uint64_t, kBins>;

// First bin at which the running total divided by total exceeds share, or -1.
int percentileBin (const Histogram& h, uint64_t total, double share)
{
    uint64_t running = 0;
    for (int p = 0; p < kBins; ++p)
    {
        running += h[static_cast<size_t> (p)];
        if (static_cast<double> (running) / static_cast<double> (total) > share)
            return p;
    }
    return -1;
}

double sigmaFor (double s)
{
    return std::sqrt (s * s / 11.082527090316852);
}

// Scratch memory of a call (planes, count tables), kept for the next call on any thread: fresh
// memory was faulted in page by page each time (the preview's shading runs on a thread made for
// the render, whose own memory goes with it), and the faults, which the kernel takes one at a
// time, cost the threads more than they gained. Calls at the same time each get a block of their
// own.
class KeptScratch
{
public:
    explicit KeptScratch (size_t bytes)
    {
        {
            std::lock_guard<std::mutex> guard (lock());
            auto& kept = blocks();
            if (!kept.empty())
            {
                block = std::move (kept.back());
                kept.pop_back();
            }
        }
        if (block.size < bytes)
        {
            block.bytes.reset();
            block.size = 0;
            block.bytes = sx::makePicturePixels<uint8_t> (bytes);
            block.size = bytes;
        }
    }
    ~KeptScratch()
    {
        std::lock_guard<std::mutex> guard (lock());
        auto& kept = blocks();
        if (kept.size() < kKept)
            kept.push_back (std::move (block));
    }
    KeptScratch (const KeptScratch&) = delete;
    KeptScratch& operator= (const KeptScratch&) = delete;
    uint8_t* get() const { return block.bytes.get(); }

private:
    struct Block
    {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
    };
    static constexpr size_t kKept = 4;
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<Block>& blocks()
    {
        static std::vector<Block> kept;
        return kept;
    }
    Block block;
};

// The ratio a / b and everything derived from it depend on the byte pair alone, so the planes are
// reduced to a count per pair (a << 8 | b) and the mapping to a table of 65536 bytes.
using PairCounts = std::vector<uint64_t>;

PairCounts countPairs (const uint8_t* a, const uint8_t* b, size_t count)
{
    PairCounts total (65536);
    if (count == 0)
        return total;
    // One table of 32-bit counts per piece, a piece per thread (more where a piece would pass 2^31
    // pixels), each counted by whichever thread takes it; then the tables are summed a range of
    // pairs at a time, on every thread, instead of one after another under a lock.
    constexpr size_t kTable = 65536, kMostPerPiece = size_t (1) << 31;
    const size_t wanted = std::max (static_cast<size_t> (sx::parallelThreadCount()),
                                    (count + kMostPerPiece - 1) / kMostPerPiece);
    const int pieces = static_cast<int> (std::min (wanted, count));
    const size_t perPiece = (count + static_cast<size_t> (pieces) - 1) / static_cast<size_t> (pieces);
    const KeptScratch scratch (static_cast<size_t> (pieces) * kTable * sizeof (uint32_t));
    auto* const tables = reinterpret_cast<uint32_t*> (scratch.get());
    sx::parallelPieces (
        0, pieces, 1,
        [&] (int p0, int p1)
        {
            for (int p = p0; p < p1; ++p)
            {
                uint32_t* const local = tables + static_cast<size_t> (p) * kTable;
                std::fill (local, local + kTable, 0u);
                const size_t end = std::min (count, static_cast<size_t> (p + 1) * perPiece);
                for (size_t i = static_cast<size_t> (p) * perPiece; i < end; ++i)
                    ++local[static_cast<size_t> (a[i]) << 8 | b[i]];
            }
        },
        1);
    sx::parallelPieces (
        0, static_cast<int> (kTable), 4096,
        [&] (int k0, int k1)
        {
            for (int p = 0; p < pieces; ++p)
            {
                const uint32_t* const local = tables + static_cast<size_t> (p) * kTable;
                for (int k = k0; k < k1; ++k)
                    total[static_cast<size_t> (k)] += local[static_cast<size_t> (k)];
            }
        },
        1);
    return total;
}

// The spreads below (L) and above (H) the pivot from the ratio histograms.
void toneSpreads (const PairCounts& pairs, float brightShare, double& L, double& H)
{
    Histogram dark{}, bright{};
    uint64_t darkCount = 0, brightCount = 0;
    for (int av = 0; av < 256; ++av)
        for (int bv = 1; bv < 256; ++bv)
        {
            const uint64_t n = pairs[static_cast<size_t> (av << 8 | bv)];
            if (n == 0)
                continue;
            const double r = static_cast<double> (av) / static_cast<double> (bv);
            if (r < 0.75)
                dark[static_cast<size_t> (static_cast<int> (r * 1000.0))] += n, darkCount += n;
            else if (r < 2.0)
                bright[static_cast<size_t> (static_cast<int> (r * 1000.0))] += n, brightCount += n;
        }

    L = 1.0;
    if (darkCount > 0)
        L = static_cast<double> (percentileBin (dark, darkCount, 0.25)) / -1000.0 + 0.75;
    H = 0.0;
    const double q = 1.0 - static_cast<double> (brightShare);
    if (q != 0.0 && brightCount > 0)
    {
        const int p = percentileBin (bright, brightCount, q);
        H = p < 0 ? 1.0 : static_cast<double> (p) / 1000.0 - 0.75;
    }
}

uint8_t mapPair (int av, int bv, double L, double H)
{
    if (bv < 3)
        return 0;
    const double r = static_cast<double> (av) / static_cast<double> (bv);
    if (r < 0.75)
        return sx::clampTruncToByte (av * ((L - std::min (L, 0.75 - r)) / L));
    if (H == 0.0)
        return 255;
    return sx::clampTruncToByte (255.0 - (255 - av) * (1.0 - std::min (H, r - 0.75) / H));
}
} // namespace

void recursiveGaussianLine (const DericheFilter& filter, const uint8_t* in, ptrdiff_t inStep, uint8_t* out,
                            ptrdiff_t outStep, int count)
{
    if (count < 1)
        return;
    std::vector<uint8_t> line (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        line[static_cast<size_t> (i)] = in[i * inStep];
    CausalScratch causal (count);
    filterColumnRange (filter, line.data(), line.data(), 1, count, 0, 1, causal.get());
    for (int i = 0; i < count; ++i)
        out[i * outStep] = line[static_cast<size_t> (i)];
}

void localToneMapPlane (const SxImageAlphaByte& source, SxImageAlphaByte& target, float coarse, float fine,
                        float brightShare)
{
    const int w = source.width, h = source.height;
    if (w <= 0 || h <= 0 || source.pixels == nullptr || target.width != w || target.height != h)
        return;

    const double sA = std::fabs (std::max (1.0, (1.0 - static_cast<double> (fine)) * 10.0)) + 1.0;
    const double sB = std::fabs (static_cast<double> (coarse)) + 1.0;
    const DericheFilter fineFilter (sigmaFor (sA));
    const DericheFilter coarseFilter (sigmaFor (sB));

    // Columns: both filters read the columns of the source itself; the target, which may be the
    // source, is written only at the end. The scratch planes are written whole before they are read.
    const size_t planeBytes = static_cast<size_t> (w) * static_cast<size_t> (h);
    const KeptScratch scratchPlanes (4 * planeBytes);
    uint8_t* const scratch = scratchPlanes.get();
    uint8_t* const a = scratch;
    uint8_t* const b = scratch + planeBytes;
    filterColumns ({coarseFilter, source.pixels, b}, {fineFilter, source.pixels, a}, w, h);

    // Rows, as the columns of the transposed planes (h wide, w high).
    uint8_t* const at = scratch + 2 * planeBytes;
    uint8_t* const bt = scratch + 3 * planeBytes;
    transposePlane (a, w, h, at);
    transposePlane (b, w, h, bt);
    filterColumns ({fineFilter, at, at}, {coarseFilter, bt, bt}, h, w);

    double L = 0.0, H = 0.0;
    const PairCounts pairs = countPairs (at, bt, planeBytes);
    toneSpreads (pairs, brightShare, L, H);

    // Only the pairs that occur are looked up below, so only theirs are worked out.
    uint8_t map[65536];
    sx::parallelPieces (
        0, 256, 16,
        [&] (int a0, int a1)
        {
            for (size_t i = static_cast<size_t> (a0) << 8; i < static_cast<size_t> (a1) << 8; ++i)
                map[i] =
                    pairs[i] != 0 ? mapPair (static_cast<int> (i >> 8), static_cast<int> (i & 255), L, H) : 0;
        },
        1);

    // Mapped in the transposed layout (h wide, w high) a block of rows at a time into a small
    // buffer, and each block turned upright into the target while it is still in the cache.
    constexpr int kBlockRows = 64;
    const uint8_t* const fa = at;
    const uint8_t* const fb = bt;
    const uint8_t* const table = map;
    uint8_t* const upright = target.pixels;
    const size_t rowLength = static_cast<size_t> (h);
    sx::parallelPieces (0, (w + kBlockRows - 1) / kBlockRows, 2,
                     [=] (int b0, int b1)
                     {
                         std::vector<uint8_t> block (static_cast<size_t> (kBlockRows) * rowLength);
                         for (int b = b0; b < b1; ++b)
                         {
                             const int y0 = b * kBlockRows, y1 = std::min (w, y0 + kBlockRows);
                             const size_t first = static_cast<size_t> (y0) * rowLength;
                             const size_t n = static_cast<size_t> (y1 - y0) * rowLength;
                             for (size_t i = 0; i < n; ++i)
                                 block[i] = table[static_cast<size_t> (fa[first + i]) << 8 | fb[first + i]];
                             transposeRows (block.data(), h, w, y0, y1, upright);
                         }
                     });
}
