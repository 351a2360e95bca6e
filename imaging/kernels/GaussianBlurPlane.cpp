#include "imaging/kernels/GaussianBlurPlane.h"
#include "imaging/kernels/TargetAvx2.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ExactDivision.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace sx
{
GaussianKernel makeGaussianKernel (double size)
{
    GaussianKernel k;
    if (!(size > 0.0))
        return k;
    const double s = std::fabs (size * static_cast<double> (1.35f)) + 1.0;
    const double sigma = std::sqrt (s * s / 11.082527090316852);
    const double v = (sigma + sigma) * sigma;
    const double n = 2.0 * std::ceil (std::sqrt (5.541263545158426 * v));
    // Kernels wider than memory can hold fail as an allocation would.
    if (!(n < 1.0e9))
        throw std::bad_alloc();
    const int N = static_cast<int> (n);
    const int P = N / 2;
    k.radius = P;
    k.weights.assign (static_cast<size_t> (N) + 1, 0);
    k.weights[static_cast<size_t> (P)] = 255;
    for (int l = 1; l <= P; ++l)
    {
        const long long ll = static_cast<long long> (l) * l;
        const int w = static_cast<int> (255.0 * std::exp (static_cast<double> (-ll) / v));
        k.weights[static_cast<size_t> (P - l)] = w;
        k.weights[static_cast<size_t> (P + l)] = w;
    }
    for (int i = 0; i < 2 * P; ++i)
        k.divisor += k.weights[static_cast<size_t> (i)];
    return k;
}

namespace
{
// The taps of one output line: source lines (each already offset to the output's first pixel)
// paired for 16-bit multiply-adds, with their weights.
struct TapPairs
{
    std::vector<const uint8_t*> lines; // even count
    std::vector<int> offsets;          // of each line from the output position
    std::vector<int32_t> weightPairs;  // (w[2i] | w[2i + 1] << 16) per pair
};

// Below this divisor a single-precision division of a sum (at most 255 D) gives the integer quotient
// (see ExactDivision.h), and every sum fits 25 bits.
constexpr long long kFastDivisorLimit = 1 << 17;
constexpr int kSumBits = 25;

namespace sse2
{
using namespace sx::vec::sse2;
#include "imaging/kernels/GaussianLine.inc"
} // namespace sse2

SX_AVX2_BEGIN
namespace avx2
{
using namespace sx::vec::avx2;
#include "imaging/kernels/GaussianLine.inc"
} // namespace avx2
SX_AVX2_END

// out[i] = (sum of w_j * line_j[i]) / D for every i in [0, n).
void convolveLine (const TapPairs& t, int n, uint8_t* out, const ExactDivider& div)
{
    int i = useAvx2() ? avx2::convolveVectors (t, 0, n, out, div) : 0;
    i = sse2::convolveVectors (t, i, n, out, div);
    for (; i < n; ++i)
    {
        uint32_t sum = 0;
        for (size_t p = 0; p < t.weightPairs.size(); ++p)
        {
            const uint32_t w = static_cast<uint32_t> (t.weightPairs[p]);
            sum += (w & 0xffff) * t.lines[2 * p][i] + (w >> 16) * t.lines[2 * p + 1][i];
        }
        out[i] = static_cast<uint8_t> (div.divide (sum));
    }
}

// The taps with a non-zero weight, paired; an odd one out gets a zero partner. The lines are set
// per output line with pointTaps.
TapPairs makeTaps (const GaussianKernel& k)
{
    TapPairs t;
    std::vector<int> weights;
    for (int o = -k.radius; o < k.radius; ++o)
    {
        const int w = k.weights[static_cast<size_t> (o + k.radius)];
        if (w == 0)
            continue;
        t.offsets.push_back (o);
        weights.push_back (w);
    }
    if (t.offsets.size() % 2 != 0)
    {
        t.offsets.push_back (t.offsets.back());
        weights.push_back (0);
    }
    for (size_t i = 0; i < weights.size(); i += 2)
        t.weightPairs.push_back (weights[i] | (weights[i + 1] << 16));
    t.lines.resize (t.offsets.size());
    return t;
}

// Points each tap at lineAt (its offset).
template <typename LineAt> void pointTaps (TapPairs& t, LineAt lineAt)
{
    for (size_t i = 0; i < t.offsets.size(); ++i)
        t.lines[i] = lineAt (t.offsets[i]);
}

// One line of n values, filtered into out, with any divisor (64-bit sums, integer division). The
// offsets beyond either end of the line all read the end value, so their weights are added up
// from running sums of the weights: each output costs at most n steps however wide the kernel.
void convolveLineWide (const GaussianKernel& k, const std::vector<long long>& running, const uint8_t* line,
                       int n, uint8_t* out, size_t outStep)
{
    const long long P = k.radius;
    for (long long m = 0; m < n; ++m)
    {
        const long long first = -std::min (m, P);      // first offset inside the line
        const long long end = std::min (P, n - 1 - m); // first offset at or past the last value
        long long sum = 0;
        if (m < P)
            sum += line[0] * running[static_cast<size_t> (P - m)];
        for (long long o = first; o < end; ++o)
            sum += static_cast<long long> (k.weights[static_cast<size_t> (o + P)]) * line[m + o];
        if (end < P)
            sum +=
                line[n - 1] * (running[static_cast<size_t> (2 * P)] - running[static_cast<size_t> (P + end)]);
        out[static_cast<size_t> (m) * outStep] = static_cast<uint8_t> (sum / k.divisor);
    }
}

void gaussianWide (uint8_t* pixels, int stride, int width, int height, const GaussianKernel& k)
{
    std::vector<long long> running (2 * static_cast<size_t> (k.radius) + 1, 0); // R[i] = entries 0 .. i - 1
    for (size_t i = 0; i + 1 < running.size(); ++i)
        running[i + 1] = running[i] + k.weights[i];
    const size_t s = static_cast<size_t> (stride);
    std::vector<uint8_t> line (static_cast<size_t> (std::max (width, height)));
    for (int x = 0; x < width; ++x)
    {
        for (int y = 0; y < height; ++y)
            line[static_cast<size_t> (y)] = pixels[static_cast<size_t> (y) * s + static_cast<size_t> (x)];
        convolveLineWide (k, running, line.data(), height, pixels + x, s);
    }
    for (int y = 0; y < height; ++y)
    {
        std::copy_n (pixels + static_cast<size_t> (y) * s, width, line.begin());
        convolveLineWide (k, running, line.data(), width, pixels + static_cast<size_t> (y) * s, 1);
    }
}
} // namespace

void gaussianBlur8 (uint8_t* pixels, int stride, int width, int height, const GaussianKernel& k)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || k.weights.empty() || k.divisor <= 0)
        return;
    if (k.divisor >= kFastDivisorLimit)
    {
        gaussianWide (pixels, stride, width, height, k);
        return;
    }
    const ExactDivider divisor (static_cast<uint32_t> (k.divisor), kSumBits);
    const int P = k.radius;
    const size_t w = static_cast<size_t> (width);
    auto row = [&] (int y) { return pixels + static_cast<size_t> (y) * static_cast<size_t> (stride); };

    // In place, band by band in parallel, each band top to bottom. Row y of the result needs the
    // original rows y - P .. y + P - 1: a band first keeps copies of the rows around it that other
    // bands overwrite (its halo), then, as it overwrites its own rows, the last P originals in a ring.
    // About four bands per thread, taken one by one (see parallelPieces); each costs a halo copy.
    const int bands = std::max (1, std::min (4 * parallelThreadCount(), height / std::max (16, 4 * P)));
    constexpr int kOneBandPerPiece = 1 << 20;
    struct Band
    {
        int y0, y1;
        std::vector<uint8_t> above, below; // original rows y0 - P .. y0 - 1 and y1 .. y1 + P - 2
    };
    std::vector<Band> band (static_cast<size_t> (bands));
    for (int b = 0; b < bands; ++b)
        band[static_cast<size_t> (b)] = {static_cast<int> (static_cast<long long> (height) * b / bands),
                                         static_cast<int> (static_cast<long long> (height) * (b + 1) / bands),
                                         {},
                                         {}};
    auto haloRows = [&] (const Band& b, bool above)
    { return above ? std::min (P, b.y0) : std::min (P - 1, height - b.y1); };
    parallelPieces (
        0, bands, 1,
        [&] (int b0, int b1)
        {
            for (int b = b0; b < b1; ++b)
            {
                Band& bd = band[static_cast<size_t> (b)];
                const int nAbove = haloRows (bd, true), nBelow = haloRows (bd, false);
                bd.above.assign (row (bd.y0 - nAbove), row (bd.y0 - nAbove) + nAbove * w);
                bd.below.assign (row (bd.y1), row (bd.y1) + nBelow * w);
            }
        },
        kOneBandPerPiece);
    parallelPieces (
        0, bands, 1,
        [&] (int b0, int b1)
        {
            std::vector<uint8_t> ring (static_cast<size_t> (std::max (P, 1)) * w);
            std::vector<uint8_t> padded (w + 2 * static_cast<size_t> (P));
            uint8_t* mid = padded.data() + P;
            TapPairs rowTaps = makeTaps (k), columnTaps = makeTaps (k);
            pointTaps (rowTaps, [&] (int o) -> const uint8_t* { return mid + o; });
            for (int b = b0; b < b1; ++b)
            {
                const Band& bd = band[static_cast<size_t> (b)];
                const int nAbove = haloRows (bd, true);
                for (int y = bd.y0; y < bd.y1; ++y)
                {
                    // Original row r as it was before this call.
                    auto original = [&] (int r) -> const uint8_t*
                    {
                        r = std::clamp (r, 0, height - 1);
                        if (r < bd.y0)
                            return bd.above.data() + static_cast<size_t> (r - (bd.y0 - nAbove)) * w;
                        if (r >= bd.y1)
                            return bd.below.data() + static_cast<size_t> (r - bd.y1) * w;
                        if (r < y)
                            return ring.data() + static_cast<size_t> (r % P) * w;
                        return row (r);
                    };
                    pointTaps (columnTaps, [&] (int o) { return original (y + o); });
                    convolveLine (columnTaps, width, mid, divisor);
                    if (P > 0)
                        std::copy_n (row (y), width, ring.data() + static_cast<size_t> (y % P) * w);
                    std::fill_n (padded.begin(), P, mid[0]);
                    std::fill_n (mid + width, P, mid[width - 1]);
                    convolveLine (rowTaps, width, row (y), divisor);
                }
            }
        },
        kOneBandPerPiece);
}
} // namespace sx

void gaussianBlurPlane (SxImageAlphaByte& image, double size)
{
    if (!(size > 0.0) || image.width <= 0 || image.height <= 0 || image.pixels == nullptr)
        return;
    sx::gaussianBlur8 (image.pixels, image.width, image.width, image.height, sx::makeGaussianKernel (size));
}
