#include "imaging/kernels/MedianFilter.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/MedianFilterParts.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/PlaneOps.h"
#include "imaging/kernels/SimdSupport.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace sx::median
{
namespace
{
// How many of the 2r + 1 positions centre + j (|j| <= r) land on index k of a line of n once
// clamped into 0 .. n - 1: the edge indices collect every position beyond them.
uint64_t multiplicity (long long k, long long centre, long long r, long long n)
{
    const long long all = 2 * r + 1;
    if (n == 1)
        return static_cast<uint64_t> (all);
    if (k == 0)
        return static_cast<uint64_t> (std::clamp (r - centre + 1, 0LL, all));
    if (k == n - 1)
        return static_cast<uint64_t> (std::clamp (centre + r - (n - 1) + 1, 0LL, all));
    return k >= centre - r && k <= centre + r ? 1u : 0u;
}

// Index of the first of 16 bins at which the running count, starting from `below`, exceeds t;
// `below` becomes the count before that bin.
template <typename Count> int findBin (const Count* bins, uint64_t& below, uint64_t t)
{
    int b = 0;
    for (; b < 15; ++b)
    {
        if (below + bins[b] > t)
            break;
        below += bins[b];
    }
    return b;
}
} // namespace

void filterRowsGeneric (const Raster& R, int radius, int ya, int yb)
{
    const int W = R.width, H = R.height;
    const long long r = radius;
    const uint64_t t =
        2 * static_cast<uint64_t> (r) * static_cast<uint64_t> (r) + 2 * static_cast<uint64_t> (r);
    const size_t w16 = static_cast<size_t> (W) * 16;
    std::vector<uint32_t> colC (w16);      // per column: 16 coarse counts
    std::vector<uint32_t> colF (16 * w16); // per coarse bin: 16 fine counts of every column
    auto coarse = [&] (int x) { return colC.data() + static_cast<size_t> (x) * 16; };
    auto fine = [&] (int k, int x)
    { return colF.data() + static_cast<size_t> (k) * w16 + static_cast<size_t> (x) * 16; };
    auto count = [&] (int x, int v, uint32_t m)
    {
        coarse (x)[v >> 4] += m;
        fine (v >> 4, x)[v & 15] += m;
    };

    for (int c = 0; c < R.channels; ++c)
    {
        std::fill (colC.begin(), colC.end(), 0u);
        std::fill (colF.begin(), colF.end(), 0u);
        const uint8_t* srcC = R.src + c;
        auto pixel = [&] (int x, int y)
        {
            return srcC[static_cast<size_t> (y) * R.srcStride +
                        static_cast<size_t> (x) * static_cast<size_t> (R.channels)];
        };
        for (long long k = std::max<long long> (ya - r, 0); k <= std::min<long long> (ya + r, H - 1); ++k)
        {
            const uint32_t m = static_cast<uint32_t> (multiplicity (k, ya, r, H));
            for (int x = 0; x < W; ++x)
                count (x, pixel (x, static_cast<int> (k)), m);
        }

        for (int y = ya; y < yb; ++y)
        {
            if (y > ya)
            {
                const int yOut = static_cast<int> (std::max<long long> (0, y - r - 1));
                const int yIn = static_cast<int> (std::min<long long> (H - 1, y + r));
                for (int x = 0; x < W; ++x)
                {
                    count (x, pixel (x, yOut), static_cast<uint32_t> (-1)); // wraps: one taken out
                    count (x, pixel (x, yIn), 1u);
                }
            }

            uint64_t wc[16] = {};
            for (long long x = 0; x <= std::min<long long> (r, W - 1); ++x)
            {
                const uint64_t m = multiplicity (x, 0, r, W);
                for (int b = 0; b < 16; ++b)
                    wc[b] += m * coarse (static_cast<int> (x))[b];
            }
            uint64_t wf[16][16];
            long long last[16];
            std::fill (std::begin (last), std::end (last), -1LL);
            uint8_t* out = R.dst + static_cast<size_t> (y) * R.dstStride + c;

            for (int x = 0; x < W; ++x)
            {
                if (x > 0)
                {
                    const uint32_t* in = coarse (static_cast<int> (std::min<long long> (x + r, W - 1)));
                    const uint32_t* gone = coarse (static_cast<int> (std::max<long long> (x - 1 - r, 0)));
                    for (int b = 0; b < 16; ++b)
                        wc[b] += static_cast<uint64_t> (in[b]) - gone[b];
                }
                uint64_t below = 0;
                const int k = findBin (wc, below, t);

                const long long lo = std::max<long long> (x - r, 0), hi = std::min<long long> (x + r, W - 1);
                if (last[k] < 0 || 2 * (x - last[k]) > hi - lo + 1)
                {
                    std::fill (std::begin (wf[k]), std::end (wf[k]), 0u);
                    for (long long col = lo; col <= hi; ++col)
                    {
                        const uint64_t m = multiplicity (col, x, r, W);
                        const uint32_t* f = fine (k, static_cast<int> (col));
                        for (int b = 0; b < 16; ++b)
                            wf[k][b] += m * f[b];
                    }
                }
                else
                {
                    for (long long xx = last[k] + 1; xx <= x; ++xx)
                    {
                        const uint32_t* in = fine (k, static_cast<int> (std::min<long long> (xx + r, W - 1)));
                        const uint32_t* gone =
                            fine (k, static_cast<int> (std::max<long long> (xx - 1 - r, 0)));
                        for (int b = 0; b < 16; ++b)
                            wf[k][b] += static_cast<uint64_t> (in[b]) - gone[b];
                    }
                }
                last[k] = x;
                const int b = findBin (wf[k], below, t);
                out[static_cast<size_t> (x) * static_cast<size_t> (R.channels)] =
                    static_cast<uint8_t> (16 * k + b);
            }
        }
    }
}
} // namespace sx::median

namespace
{
using sx::median::Raster;

// Work for the vector path: tiles of a stripe of columns and a band of rows, per channel.
constexpr size_t kStripeCacheBytes = 192 * 1024; // column histograms of one stripe, to stay in L2
constexpr int kMaxVectorRadius = 127;            // column counts fit 8 bits, window counts 16 bits

void filterTiled (const Raster& R, int r, uint64_t memoryBudget)
{
    const size_t budget = static_cast<size_t> (std::min<uint64_t> (memoryBudget, kStripeCacheBytes));
    const int stripeMax = std::max (16, static_cast<int> (budget / sx::median::kTileBytesPerColumn) - 2 * r);
    const int stripes = (R.width + stripeMax - 1) / stripeMax;
    const int stripeWidth = (R.width + stripes - 1) / stripes;

    // Bands of rows give about eight tiles per thread, which keeps the threads evenly loaded; each
    // band starts by counting 2r + 1 rows, so bands stay several windows high.
    const int minBand = std::max (32, 4 * (2 * r + 1));
    const int wanted = (8 * sx::parallelThreadCount() + stripes * R.channels - 1) / (stripes * R.channels);
    const int bands = std::max (1, std::min (R.height / minBand, wanted));
    const int tiles = stripes * bands * R.channels;

    // Each thread takes the next tile until none is left, so a thread that is held up elsewhere
    // delays only the tile it has.
    std::atomic<int> next{0};
    sx::parallelFor (
        0, std::min (tiles, sx::parallelThreadCount()), 1,
        [&] (int, int)
        {
            std::unique_ptr<uint8_t[]> scratch (new uint8_t[sx::median::tileScratchBytes (stripeWidth, r)]);
            for (int i = next++; i < tiles; i = next++)
            {
                const int stripe = i % stripes;
                const int band = (i / stripes) % bands;
                const int channel = i / (stripes * bands);
                const int xa = stripe * stripeWidth, xb = std::min (R.width, xa + stripeWidth);
                const int ya = static_cast<int> (static_cast<long long> (R.height) * band / bands);
                const int yb = static_cast<int> (static_cast<long long> (R.height) * (band + 1) / bands);
                sx::median::filterTileAvx2 (R, r, channel, xa, xb, ya, yb, scratch.get());
            }
        });
}
} // namespace

void medianFilter (const uint8_t* source, uint8_t* target, int width, int height, int sourceStride,
                   int targetStride, int radius, int channels, uint64_t memoryBudget)
{
    if (source == nullptr || target == nullptr || width < 1 || height < 1 || channels < 1 || channels > 4)
        return;
    // Rows shorter than their pixels would overlap: nothing is read or written then.
    const long long rowBytes = static_cast<long long> (width) * channels;
    if (sourceStride < rowBytes || targetStride < rowBytes)
        return;
    const Raster R{
        source, target,  static_cast<size_t> (sourceStride), static_cast<size_t> (targetStride), width,
        height, channels};
    if (radius <= 0)
    {
        sx::copyPlane8 (source, sourceStride, target, targetStride, static_cast<int> (rowBytes), height);
        return;
    }
    if (radius <= 2)
    {
        const auto rows = radius == 1 ? sx::median::filter3x3Rows : sx::median::filter5x5Rows;
        sx::parallelPieces (0, height, 32, [&] (int ya, int yb) { rows (R, ya, yb); });
        return;
    }
    if (radius <= kMaxVectorRadius && sx::useAvx2())
    {
        filterTiled (R, radius, memoryBudget);
        return;
    }
    // A band starts by counting up to 2r + 1 rows per column; bands at least that high keep it cheap.
    const int minRows = std::max (32, std::min (height, 2 * std::min (radius, 1 << 20) + 1));
    sx::parallelPieces (0, height, minRows,
                        [&] (int ya, int yb) { sx::median::filterRowsGeneric (R, radius, ya, yb); });
}

void medianFilterPlane (const SxImageAlphaByte& source, SxImageAlphaByte& target, int radius)
{
    // The source is read with its own row length; one smaller than the target leaves it unchanged.
    if (target.pixels == nullptr || source.pixels == nullptr || source.width < target.width ||
        source.height < target.height)
        return;
    const sx::PlaneSource src (source, target);
    medianFilter (src.pixels, target.pixels, target.width, target.height, src.stride, target.width, radius, 1,
                  0x80000);
}
