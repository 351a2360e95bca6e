#include "imaging/kernels/GaussianBlurPlane.h"

#include "PlaneTestSupport.h"

#include <algorithm>

using namespace sxtest;

namespace
{
// The blur straight from its definition: columns, then rows, each output the integer quotient of
// the weighted sum over offsets -P .. P - 1 with edges repeated.
Plane referenceGaussian (const SxImageAlphaByte& src, double size)
{
    const auto k = sx::makeGaussianKernel (size);
    auto a = clonePlane (src);
    auto b = clonePlane (src);
    auto filter = [&] (const SxImageAlphaByte& in, SxImageAlphaByte& out, bool columns)
    {
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x)
            {
                long long sum = 0;
                for (int o = -k.radius; o < k.radius; ++o)
                {
                    const int xx = columns ? x : std::clamp (x + o, 0, in.width - 1);
                    const int yy = columns ? std::clamp (y + o, 0, in.height - 1) : y;
                    sum += static_cast<long long> (k.weights[static_cast<size_t> (o + k.radius)]) *
                           in.get (xx, yy);
                }
                out.set (x, y, static_cast<uint8_t> (sum / k.divisor));
            }
    };
    filter (*a, *b, true);
    filter (*b, *a, false);
    return a;
}

std::vector<uint8_t> runGaussian (const SxImageAlphaByte& src, double size)
{
    auto p = clonePlane (src);
    gaussianBlurPlane (*p, size);
    return bytes (*p);
}
} // namespace

TEST (GaussianBlurPlane, KernelTablesMatchTheWorkedExamples)
{
    struct Case
    {
        double size;
        int radius;
        std::vector<int> weights;
        long long divisor;
    };
    const Case cases[] = {{0.5, 2, {0, 35, 255, 35, 0}, 325},
                          {1.0, 3, {0, 4, 93, 255, 93, 4, 0}, 449},
                          {1.75, 4, {0, 3, 35, 156, 255, 156, 35, 3, 0}, 643},
                          {2.0, 4, {0, 6, 50, 170, 255, 170, 50, 6, 0}, 707}};
    for (const auto& c : cases)
    {
        const auto k = sx::makeGaussianKernel (c.size);
        EXPECT_EQ (k.radius, c.radius) << c.size;
        EXPECT_EQ (k.weights, c.weights) << c.size;
        EXPECT_EQ (k.divisor, c.divisor) << c.size;
    }
}

TEST (GaussianBlurPlane, ImpulseSpreadsAsTheWorkedExample)
{
    auto p = uniformPlane (7, 7, 0);
    p->set (3, 3, 255);
    gaussianBlurPlane (*p, 1.0);
    const std::vector<std::vector<int>> expected = {
        {0, 0, 0, 0, 0, 0, 0},    {0, 0, 0, 1, 0, 0, 0}, {0, 0, 10, 29, 10, 0, 0}, {0, 1, 29, 81, 29, 1, 0},
        {0, 0, 10, 29, 10, 0, 0}, {0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}};
    EXPECT_EQ (rowsOf (*p), expected);
}

TEST (GaussianBlurPlane, MatchesDefinitionOnAnySizeAndThreadCount)
{
    struct Case
    {
        int w, h;
        double size;
    };
    // Lines shorter than the kernel, widths around the vector widths, and a divisor of 2^17 or
    // more (sizes 600 and 700), which take the wide-sum path, with lines shorter and longer than it.
    const Case cases[] = {{1, 1, 2.0},     {1, 9, 1.0},     {9, 1, 1.0},     {2, 3, 6.0},
                          {31, 17, 0.5},   {33, 65, 1.75},  {64, 40, 3.3},   {97, 50, 12.0},
                          {517, 301, 2.0}, {20, 12, 700.0}, {1700, 2, 600.0}};
    for (const auto& c : cases)
    {
        const auto src = randomPlane (c.w, c.h, static_cast<unsigned> (c.w + 7 * c.h), c.w % 2 == 1);
        const auto got = sameForAnyThreadsAndSimd ([&] { return runGaussian (*src, c.size); });
        EXPECT_EQ (got, bytes (*referenceGaussian (*src, c.size))) << c.w << "x" << c.h << " size " << c.size;
    }
}

TEST (GaussianBlurPlane, EdgeCasesKeepTheirValues)
{
    // A single pixel reads itself at every offset; a uniform plane stays; in a one-pixel-wide plane
    // only the column pass changes anything; size <= 0 does nothing.
    auto one = uniformPlane (1, 1, 77);
    gaussianBlurPlane (*one, 5.0);
    EXPECT_EQ (one->get (0, 0), 77);

    const auto uniform = uniformPlane (40, 30, 180);
    EXPECT_EQ (runGaussian (*uniform, 4.0), bytes (*uniform));

    const auto column = randomPlane (1, 50, 2, false);
    EXPECT_EQ (runGaussian (*column, 1.5), bytes (*referenceGaussian (*column, 1.5)));
    EXPECT_NE (runGaussian (*column, 1.5), bytes (*column));

    const auto src = randomPlane (12, 12, 4, false);
    EXPECT_EQ (runGaussian (*src, 0.0), bytes (*src));
    EXPECT_EQ (runGaussian (*src, -3.0), bytes (*src));
    EXPECT_EQ (runGaussian (*src, std::numeric_limits<double>::quiet_NaN()), bytes (*src));
}
