/*
 * Checks the contrast curve and the unsharp mask, first on chosen values and then on whole planes.
 * For the curve, the lookup table is pinned by examples and then serves as the reference for the
 * plane version. For the unsharp mask, the expected pixels are computed from boxBlurPlane's
 * output, so a change to the box blur moves both sides of that comparison. Both kernels must give
 * the same bytes when source and target are the same plane.
 */
#include "imaging/kernels/ContrastCurve.h"
#include "imaging/kernels/PlaneBlurs.h"
#include "imaging/kernels/UnsharpMaskPlane.h"

#include "PlaneTestSupport.h"

#include <cmath>

using namespace sxtest;

TEST (ContrastCurve, MapsTheWorkedExamples)
{
    struct Case
    {
        float brightness, contrast;
        std::vector<std::pair<int, int>> map; // value -> result
    };
    // Brightness moves a value towards white or black by its fraction: at 0.5, 128 becomes 128 +
    // 127 * 0.5 = 191.5, stored as 191, and at -0.5 it becomes 64. Positive contrast pushes values
    // away from the middle, negative contrast pulls them in.
    const Case cases[] = {
        {0.0f, 1.0f, {{0, 0}, {127, 86}, {128, 168}, {150, 254}, {255, 255}}},
        {0.0f, 7.0f, {{127, 86}, {128, 168}}}, // limited to 0.99 like 1
        {0.0f, 0.5f, {{64, 32}, {127, 126}, {128, 128}, {192, 223}}},
        {0.0f, -0.5f, {{1, 11}, {64, 90}, {128, 127}, {192, 165}}},
        {0.5f, 0.0f, {{0, 127}, {128, 191}, {255, 255}}},
        {-0.5f, 0.0f, {{128, 64}, {255, 127}}},
        {0.0f, 0.0f, {{0, 0}, {99, 99}, {255, 255}}},
        {3.0f, 0.0f, {{0, 255}, {200, 255}}}, // beyond the range: limited to 255
        {-3.0f, 0.0f, {{0, 0}, {200, 0}}},    // and to 0
    };
    for (const auto& c : cases)
    {
        const auto table = sx::contrastCurveTable (c.brightness, c.contrast);
        for (const auto& [v, expected] : c.map)
            EXPECT_EQ (table[static_cast<size_t> (v)], expected)
                << "b " << c.brightness << " c " << c.contrast << " v " << v;
    }
}

TEST (ContrastCurve, PlaneAppliesTableInPlaceOrNotAndSkipsBadSizes)
{
    // Noise alone spreads the pixels over the whole 0..255 range, so many table entries are
    // exercised.
    const auto src = randomPlane (70, 33, 8, false);
    const auto table = sx::contrastCurveTable (0.2f, 0.6f);
    std::vector<uint8_t> expected;
    for (uint8_t v : bytes (*src))
        expected.push_back (table[v]);

    const auto separate = sameForAnyThreadsAndSimd (
        [&]
        {
            SxImageAlphaByte out (70, 33);
            contrastCurvePlane (*src, out, 0.2f, 0.6f);
            return bytes (out);
        });
    EXPECT_EQ (separate, expected);
    auto inPlace = clonePlane (*src);
    contrastCurvePlane (*inPlace, *inPlace, 0.2f, 0.6f);
    EXPECT_EQ (bytes (*inPlace), expected);

    // Neutral settings must still write the target: the 3s have to be replaced by the source.
    auto copy = uniformPlane (70, 33, 3);
    contrastCurvePlane (*src, *copy, 0.0f, 0.0f);
    EXPECT_EQ (bytes (*copy), bytes (*src));

    // One column narrower than the source, so the call must leave it untouched.
    auto wrongSize = uniformPlane (69, 33, 3);
    contrastCurvePlane (*src, *wrongSize, 0.2f, 0.6f);
    EXPECT_EQ (bytes (*wrongSize), bytes (*uniformPlane (69, 33, 3)));
}

namespace
{
std::vector<uint8_t> runUnsharp (const SxImageAlphaByte& src, double radius, double amount)
{
    SxImageAlphaByte dst (src.width, src.height);
    unsharpMaskPlane (src, dst, radius, amount);
    return bytes (dst);
}
} // namespace

TEST (UnsharpMaskPlane, AddsTheScaledDifferenceFromTheBoxBlur)
{
    const auto src = randomPlane (131, 77, 12);
    // Amount -1 reduces the formula to the blurred plane itself, and 40 drives many results into
    // the clamp.
    for (double amount : {0.5, 1.7, -1.0, 40.0})
        for (double radius : {0.5, 1.0, 2.86, 10.0, 80.0}) // 80: r = 140, the single-precision box path
        {
            // The box radius is 1.75 times the mask radius: 0.5 gives 0.875, which copies, and
            // 2.86 gives 5.005, a box of 5.
            SxImageAlphaByte blurred (131, 77);
            boxBlurPlane (*src, blurred, nullptr, static_cast<float> (radius * 1.75));
            std::vector<uint8_t> expected;
            for (size_t i = 0; i < src->pixelCount(); ++i)
            {
                // The difference is taken as int, so it can be negative: source 100, blur 110 and
                // amount 1.7 give 83. The sum is truncated before it is clamped.
                const double v =
                    src->pixels[i] + static_cast<double> (src->pixels[i] - blurred.pixels[i]) * amount;
                expected.push_back (static_cast<uint8_t> (std::clamp (static_cast<int> (v), 0, 255)));
            }
            const auto got = sameForAnyThreadsAndSimd ([&] { return runUnsharp (*src, radius, amount); });
            EXPECT_EQ (got, expected) << radius << " " << amount;
        }
}

TEST (UnsharpMaskPlane, KeepsWhatHasNoDetailAndOvershootsAtSteps)
{
    const auto src = randomPlane (40, 30, 2);
    EXPECT_EQ (runUnsharp (*src, 3.0, 0.0), bytes (*src)); // amount 0
    EXPECT_EQ (runUnsharp (*src, 0.5, 0.9), bytes (*src)); // 0.5 * 1.75 < 1: the blur copies
    const auto uniform = uniformPlane (20, 20, 140);
    EXPECT_EQ (runUnsharp (*uniform, 4.0, 3.0), bytes (*uniform));

    auto inPlace = clonePlane (*src);
    unsharpMaskPlane (*inPlace, *inPlace, 2.0, 0.8);
    EXPECT_EQ (bytes (*inPlace), runUnsharp (*src, 2.0, 0.8));

    auto step = uniformPlane (16, 4, 100);
    for (int y = 0; y < 4; ++y)
        for (int x = 8; x < 16; ++x)
            step->set (x, y, 200);
    SxImageAlphaByte out (16, 4);
    // Radius 1.0 gives a box of 2, five columns wide. At x = 7 the blur is 140, so the result is
    // 100 - 20 = 80; at x = 8 it is 160, giving 220. Columns 0 and 15 see only their own side and
    // stay unchanged.
    unsharpMaskPlane (*step, out, 1.0, 0.5);
    EXPECT_LT (out.get (7, 2), 100);
    EXPECT_GT (out.get (8, 2), 200);
    EXPECT_EQ (out.get (0, 2), 100);
    EXPECT_EQ (out.get (15, 2), 200);
}
