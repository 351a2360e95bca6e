/*
 * Checks the recursive Gaussian line filter and the local tone mapping built on it. The filter
 * adds a forward and a backward recursive pass, and referenceLine repeats that sum by sum, so
 * bytes can be compared exactly. The tone map blurs a plane finely (A) and coarsely (B), then
 * darkens or brightens each pixel by the ratio A / B, with limits taken from histograms of that
 * ratio. The tests rebuild this pipeline from the line filter, and also compare strides,
 * instruction sets, thread settings and in-place runs.
 */
#include "imaging/kernels/LocalToneMap.h"

#include "imaging/kernels/DericheLanes.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/SimdSupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// The line filter written out term by term from its definition, one sample at a time: numerator
// terms summed from the newest sample back, recursive terms from the oldest output forward.
std::vector<uint8_t> referenceLine (const DericheFilter& f, const std::vector<uint8_t>& x)
{
    // The order of additions matters here: floating-point sums depend on it, and a tiny difference
    // can change a byte when the result is truncated.
    const int n = static_cast<int> (x.size());
    std::vector<double> yc (x.size()), ya (x.size());
    for (int i = 0; i < n; ++i)
    {
        double accN = 0.0, accD = 0.0;
        for (int k = 0; k <= 4 && i - k >= 0; ++k)
            accN = k == 0 ? f.n[0] * x[i] : accN + f.n[k] * x[static_cast<size_t> (i - k)];
        const int top = std::min (i, 4);
        for (int k = top; k >= 1; --k)
            accD = k == top ? f.d[k] * yc[static_cast<size_t> (i - k)]
                            : accD + f.d[k] * yc[static_cast<size_t> (i - k)];
        double y = i == 0 ? accN : accN - accD;
        // For the first four samples, the terms with k > i would reach before the line. They are
        // replaced by (n[k] - bn[k]) times the first sample; at i = 1 that covers k = 2, 3 and 4.
        if (i < 4)
        {
            double edge = 0.0;
            for (int k = i + 1; k <= 4; ++k)
                edge = k == i + 1 ? (f.n[k] - f.bn[k]) * x[0] : edge + (f.n[k] - f.bn[k]) * x[0];
            y = y + edge;
        }
        yc[static_cast<size_t> (i)] = y;
    }
    for (int i = n - 1; i >= 0; --i)
    {
        // j is the distance from the end of the line and plays the part that i has in the forward
        // pass.
        const int j = n - 1 - i;
        double accN = 0.0, accD = 0.0;
        const int top = std::min (j, 4);
        // The sum starts at k = 1, so the sample at i itself counts in the forward pass only and
        // is not added twice.
        for (int k = 1; k <= top; ++k)
            accN = k == 1 ? f.m[1] * x[static_cast<size_t> (i + 1)]
                          : accN + f.m[k] * x[static_cast<size_t> (i + k)];
        for (int k = top; k >= 1; --k)
            accD = k == top ? f.dAnti[k] * ya[static_cast<size_t> (i + k)]
                            : accD + f.dAnti[k] * ya[static_cast<size_t> (i + k)];
        double y = accN - accD;
        // Near the end, the last sample stands in for the terms beyond it. At j = 0 both loops
        // above are skipped, so this edge sum is the whole result.
        if (j < 4)
        {
            double edge = 0.0;
            for (int k = j + 1; k <= 4; ++k)
                edge = k == j + 1 ? (f.m[k] - f.bm[k]) * x.back() : edge + (f.m[k] - f.bm[k]) * x.back();
            y = y + edge;
        }
        ya[static_cast<size_t> (i)] = y;
    }
    std::vector<uint8_t> out (x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Both passes are added before clamping and truncation, since truncating each one would
        // lose up to two fractions. A sum of 100.9 gives 100.
        const double v = yc[i] + ya[i];
        out[i] = v < 0.0 ? 0 : v > 255.0 ? 255 : static_cast<uint8_t> (static_cast<int> (v));
    }
    return out;
}

std::vector<uint8_t> filterLine (const DericheFilter& f, std::vector<uint8_t> line)
{
    // Source and target are the same buffer, so each test that uses this helper also covers
    // in-place filtering.
    recursiveGaussianLine (f, line.data(), 1, line.data(), 1, static_cast<int> (line.size()));
    return line;
}

// A photo-like plane: smooth gradients, a few hard edges and some noise.
SxImageAlphaByte makeScene (int w, int h, unsigned seed)
{
    SxImageAlphaByte img (w, h);
    std::mt19937 rng (seed);
    // The standard fixes the output of mt19937 but not that of this distribution, so the scene may
    // differ between standard libraries. Compare it with computed results, not with stored bytes.
    std::uniform_int_distribution<int> noise (-12, 12);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int v = 40 + (x * 150) / std::max (1, w) + (y * 50) / std::max (1, h);
            if ((x / 23 + y / 17) % 5 == 0)
                v = 10;
            if ((x - w / 2) * (x - w / 2) + (y - h / 3) * (y - h / 3) < (w * w) / 30)
                v = 230;
            img.set (x, y, static_cast<uint8_t> (std::clamp (v + noise (rng), 0, 255)));
        }
    return img;
}

bool toneSamePixels (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    // Sizes are compared first, so that memcmp never runs past the smaller plane.
    return a.width == b.width && a.height == b.height &&
           std::memcmp (a.pixels, b.pixels, a.pixelCount()) == 0;
}
} // namespace

TEST (DericheCoefficients, ShapeAndSteadyStateGain)
{
    for (double sigma : {0.6, 1.0, 2.0, 3.5, 5.0})
    {
        const DericheFilter f (sigma);
        EXPECT_EQ (f.n[4], 0.0);
        EXPECT_EQ (f.m[0], 0.0);
        EXPECT_EQ (f.d[0], 0.0);
        EXPECT_EQ (f.bn[0], 0.0);
        EXPECT_EQ (f.bm[0], 0.0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (f.dAnti[i], f.d[i]);
        EXPECT_DOUBLE_EQ (f.m[4], -f.d[4] * f.n[0]);
        // For a constant input each pass settles at its numerator sum divided by 1 plus the
        // feedback sum, and the two passes add up to the total gain.
        const double SD = 1.0 + f.d[1] + f.d[2] + f.d[3] + f.d[4];
        const double gain =
            (f.n[0] + f.n[1] + f.n[2] + f.n[3]) / SD + (f.m[1] + f.m[2] + f.m[3] + f.m[4]) / SD;
        // The gain has to lie slightly above 1 because results are truncated: at 0.9999 a level of
        // 100 would come out as 99. At 1.0015 a level of 254 becomes 254.38 and still truncates to
        // 254.
        EXPECT_GT (gain, 1.0001 - 1e-5) << sigma;
        EXPECT_LT (gain, 1.0015 + 1e-5) << sigma;
    }
}

TEST (RecursiveGaussianLine, ImpulseResponseAtSigmaOne)
{
    std::vector<uint8_t> line (21, 0);
    line[10] = 255;
    const auto out = filterLine (DericheFilter (1.0), line);
    // The response is symmetric about index 10. It adds up to 251 rather than 255, as each sample
    // loses its fraction.
    const std::vector<uint8_t> expected = {0,  0,  0, 0, 0, 0, 0, 1, 13, 61, 101,
                                           61, 13, 1, 0, 0, 0, 0, 0, 0,  0};
    EXPECT_EQ (out, expected);
}

TEST (RecursiveGaussianLine, ConstantLinesStayConstant)
{
    // In lines of up to four samples every output uses the edge terms of both passes, so a wrong
    // edge term shows here as a drift from the constant.
    for (double sigma : {0.6, 2.0, 5.0, 31.0})
        for (int len : {1, 2, 3, 4, 5, 8, 100})
            for (int v : {0, 1, 100, 254, 255})
            {
                const std::vector<uint8_t> line (static_cast<size_t> (len), static_cast<uint8_t> (v));
                EXPECT_EQ (filterLine (DericheFilter (sigma), line), line) << sigma << " " << len << " " << v;
            }
}

TEST (RecursiveGaussianLine, MatchesTermByTermDefinitionAtEveryLength)
{
    std::mt19937 rng (3);
    for (double sigma : {0.6, 1.3, 4.0, 20.0})
    {
        const DericheFilter f (sigma);
        for (int len = 1; len <= 40; ++len)
        {
            std::vector<uint8_t> line (static_cast<size_t> (len));
            for (auto& v : line)
                v = static_cast<uint8_t> (rng() & 255);
            EXPECT_EQ (filterLine (f, line), referenceLine (f, line)) << sigma << " " << len;
        }
    }
}

TEST (RecursiveGaussianLine, StridedInputAndOutput)
{
    // A column of a 3-wide plane filtered into a column of another plane.
    std::vector<uint8_t> plane (3 * 30, 7), out (5 * 30, 9);
    std::vector<uint8_t> column (30);
    for (int i = 0; i < 30; ++i)
        column[static_cast<size_t> (i)] = plane[static_cast<size_t> (i * 3 + 1)] =
            static_cast<uint8_t> (i * 8);
    const DericheFilter f (2.5);
    // Reads column 1 of a plane 3 wide and writes column 4 of one 5 wide. The last write, at 29 *
    // 5 + 4 = 149, is the final byte of the output.
    recursiveGaussianLine (f, plane.data() + 1, 3, out.data() + 4, 5, 30);
    const auto expected = referenceLine (f, column);
    for (int i = 0; i < 30; ++i)
    {
        EXPECT_EQ (out[static_cast<size_t> (i * 5 + 4)], expected[static_cast<size_t> (i)]);
        EXPECT_EQ (out[static_cast<size_t> (i * 5)], 9); // untouched
    }
}

TEST (DericheLanes, InstructionSetBuildsGiveTheSameBytes)
{
    // Running AVX2 code on a processor without it would stop the whole test program, so the test
    // is skipped there.
    if (!__builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "no AVX2 on this machine";
    std::mt19937 rng (17);
    // Room for one double per lane and sample at the largest count, 300, aligned to the 32 bytes
    // of an AVX2 register.
    alignas (32) static double scratch[300 * kDericheLanes];
    for (double sigma : {0.6, 3.0, 40.0})
        for (int count : {1, 2, 3, 4, 5, 6, 9, 300})
        {
            // Three spare bytes follow the lanes in each row. Both outputs start as copies of the
            // input and are compared whole, so a stray write by one build into the spare bytes is
            // found too.
            const int stride = kDericheLanes + 3;
            std::vector<uint8_t> in (static_cast<size_t> (count * stride));
            for (auto& v : in)
                v = static_cast<uint8_t> (rng() & 255);
            std::vector<uint8_t> sse = in, avx = in;
            dericheLanesSse2 (DericheFilter (sigma), in.data(), sse.data(), stride, count, scratch);
            dericheLanesAvx2 (DericheFilter (sigma), in.data(), avx.data(), stride, count, scratch);
            EXPECT_EQ (sse, avx) << sigma << " " << count;
        }
}

TEST (LocalToneMapPlane, UniformPlanes)
{
    struct Case
    {
        int value;
        int expected;
    };
    // A uniform plane has A = B. Below 3 the result is 0. From 3 up the ratio is 1, so all pixels
    // fall in bin 1000, H becomes 1.0 - 0.75 = 0.25, and the mapping reaches 255 exactly.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 255}, Case{128, 255}, Case{255, 255}})
    {
        SxImageAlphaByte img (37, 23);
        std::memset (img.pixels, c.value, img.pixelCount());
        localToneMapPlane (img, img, 20.0f, 1.0f, 0.15f);
        for (size_t i = 0; i < img.pixelCount(); ++i)
            ASSERT_EQ (img.pixels[i], c.expected) << c.value;
    }
}

// The plane pipeline rebuilt from the public line filter: columns (both blurs reading the source),
// rows, histograms of A / B, then the piecewise mapping.
TEST (LocalToneMapPlane, MatchesPipelineBuiltFromLineFilter)
{
    struct Case
    {
        int w, h;
        float coarse, fine, brightShare;
    };
    // The last two bright shares are the extremes: 1 makes q = 0 and so H = 0, while 0 makes q =
    // 1, a share that no running count can exceed, so H falls back to 1.
    const Case cases[] = {{61, 47, 20.0f, 1.0f, 0.15f},
                          {5, 90, 3.0f, 0.5f, 0.4f},
                          {1, 1, 1.0f, 1.0f, 0.15f},
                          {130, 3, 40.0f, 1.0f, 1.0f},
                          {33, 33, 12.0f, 1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        const SxImageAlphaByte src = makeScene (c.w, c.h, 11);
        SxImageAlphaByte out (c.w, c.h);
        localToneMapPlane (src, out, c.coarse, c.fine, c.brightShare);

        const auto sigmaOf = [] (double s) { return std::sqrt (s * s / 11.082527090316852); };
        // With fine = 1 the size is max (1, 0) + 1 = 2, and with fine = 0.5 it is 5 + 1 = 6.
        const DericheFilter fa (sigmaOf (std::fabs (std::max (1.0, (1.0 - double (c.fine)) * 10.0)) + 1.0));
        const DericheFilter fb (sigmaOf (std::fabs (double (c.coarse)) + 1.0));
        SxImageAlphaByte a (src), b (c.w, c.h);
        for (int x = 0; x < c.w; ++x)
        {
            // The coarse blur must come first: it reads the source column from a, which the next
            // call overwrites with the fine blur.
            recursiveGaussianLine (fb, a.pixels + x, c.w, b.pixels + x, c.w, c.h);
            recursiveGaussianLine (fa, a.pixels + x, c.w, a.pixels + x, c.w, c.h);
        }
        for (int y = 0; y < c.h; ++y)
        {
            recursiveGaussianLine (fa, a.getRow (y), 1, a.getRow (y), 1, c.w);
            recursiveGaussianLine (fb, b.getRow (y), 1, b.getRow (y), 1, c.w);
        }
        // Bins are 0.001 wide. Ratios of 2 and more are counted nowhere, which keeps the index
        // below 2000, but such pixels are still mapped further down.
        std::vector<long> dark (2000), bright (2000);
        long nd = 0, nb = 0;
        for (size_t i = 0; i < src.pixelCount(); ++i)
        {
            // Skipping B = 0 avoids a division by zero; those pixels map to 0 in any case.
            if (b.pixels[i] == 0)
                continue;
            const double r = double (a.pixels[i]) / double (b.pixels[i]);
            if (r < 0.75)
                ++dark[size_t (r * 1000.0)], ++nd;
            else if (r < 2.0)
                ++bright[size_t (r * 1000.0)], ++nb;
        }
        // Returns the first bin at which the running share is strictly above the wanted one, or -1
        // if none is. The callers make sure that n is not 0.
        const auto firstAbove = [] (const std::vector<long>& hist, long n, double share)
        {
            long run = 0;
            for (int p = 0; p < 2000; ++p)
                if (double (run += hist[size_t (p)]) / double (n) > share)
                    return p;
            return -1;
        };
        // L is the distance below 0.75 at which a dark pixel reaches black. If the share of 0.25
        // is passed in bin 600, L is 0.15, and a pixel with A = 70 and B = 100 keeps two thirds of
        // its value, 46. Dark bins end below 750, so L stays above 0.
        const double L = nd == 0 ? 1.0 : firstAbove (dark, nd, 0.25) / -1000.0 + 0.75;
        const double q = 1.0 - double (c.brightShare);
        double H = 0.0;
        if (q != 0.0 && nb > 0)
        {
            const int p = firstAbove (bright, nb, q);
            // H is the distance above 0.75 at which a pixel reaches white: bin 1000 gives 0.25,
            // and bin 750 gives 0.
            H = p < 0 ? 1.0 : p / 1000.0 - 0.75;
        }
        const auto byteOf = [] (double v) { return v < 0 ? 0 : v > 255 ? 255 : int (v); };
        for (size_t i = 0; i < src.pixelCount(); ++i)
        {
            const int av = a.pixels[i], bv = b.pixels[i];
            int expected;
            // The test for B < 3 comes first, so the ratio is never taken with a zero divisor. H =
            // 0 likewise gets its own branch, since the formula would divide by it.
            if (bv < 3)
                expected = 0;
            else if (double r = double (av) / bv; r < 0.75)
                expected = byteOf (av * ((L - std::min (L, 0.75 - r)) / L));
            else
                expected = H == 0.0 ? 255 : byteOf (255.0 - (255 - av) * (1.0 - std::min (H, r - 0.75) / H));
            ASSERT_EQ (out.pixels[i], expected) << c.w << "x" << c.h << " at " << i;
        }
    }
}

TEST (LocalToneMapPlane, BrightShareOneWhitensEveryBrightPixel)
{
    const SxImageAlphaByte src = makeScene (80, 60, 5);
    SxImageAlphaByte out (80, 60);
    // A bright share of 1 gives H = 0, so each pixel with B of at least 3 and a ratio of at least
    // 0.75 turns white. The two checks below make sure that the scene has such pixels and others
    // too.
    localToneMapPlane (src, out, 8.0f, 1.0f, 1.0f);
    int white = 0;
    for (size_t i = 0; i < out.pixelCount(); ++i)
        white += out.pixels[i] == 255;
    EXPECT_GT (white, 0);
    EXPECT_LT (white, static_cast<int> (out.pixelCount()));
}

TEST (LocalToneMapPlane, InPlaceThreadCountAndInstructionSetDoNotChangeTheResult)
{
    // The odd width cannot be split evenly into blocks of an even number of columns, so leftover
    // columns are covered as well.
    const SxImageAlphaByte src = makeScene (1203, 517, 9);
    // One thread on the baseline instruction set against every thread on the widest one.
    sx::setParallelThreadLimit (1);
    sx::setSimdLevelLimit (sx::SimdLevel::baseline);
    SxImageAlphaByte single (src.width, src.height);
    localToneMapPlane (src, single, 35.0f, 1.0f, 0.15f);
    // Both limits are process-wide settings. Lifting them prepares the second run and also leaves
    // the defaults in place for later tests.
    sx::setSimdLevelLimit (sx::SimdLevel::widest);
    sx::setParallelThreadLimit (0);
    SxImageAlphaByte threaded (src);
    localToneMapPlane (threaded, threaded, 35.0f, 1.0f, 0.15f);
    sx::setParallelThreadLimit (0);
    EXPECT_TRUE (toneSamePixels (single, threaded));
}

TEST (LocalToneMapPlane, EmptySourceWritesNothing)
{
    // One zero side is enough to make the plane empty, even though its height is 5.
    SxImageAlphaByte empty (0, 5);
    SxImageAlphaByte target (2, 2);
    target.pixels[0] = 77;
    localToneMapPlane (empty, target, 5.0f, 1.0f, 0.15f);
    EXPECT_EQ (target.pixels[0], 77);
    SxImageAlphaByte none;
    localToneMapPlane (none, none, 5.0f, 1.0f, 0.15f);
}
