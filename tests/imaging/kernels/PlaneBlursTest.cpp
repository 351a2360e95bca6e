/*
 * Checks the box blur and the two blurs composed from box averages against slow references that
 * follow the definitions directly. Expected pixels come from literal tables or from a summed-area
 * box average, optionally applied twice or mixed with a second plane. Results are flattened to
 * byte vectors, so one comparison covers a whole plane, and the larger comparisons also run the
 * kernel under two thread and vector settings. Other tests cover partial areas, a source that is
 * also the target, empty planes and extreme radii.
 */
#include "imaging/kernels/PlaneBlurs.h"

#include "PlaneTestSupport.h"
#include "imaging/SxBounds.h"

#include <algorithm>

using namespace sxtest;

namespace
{
// The box average straight from its definition: the clipped window's sum over its pixel count,
// divided in single precision and truncated (sums stay exact here).
Plane referenceBox (const SxImageAlphaByte& s, int r)
{
    const int w = s.width, h = s.height;
    // The extra row and column stay zero, so windows touching the left or top edge need no special
    // case.
    std::vector<long long> sat (static_cast<size_t> ((w + 1) * (h + 1)), 0); // summed-area table
    auto at = [&] (int x, int y) -> long long& { return sat[static_cast<size_t> (y * (w + 1) + x)]; };
    // Each entry holds the sum of the pixels above and to the left of it; at (x, y) is subtracted
    // because both neighbouring sums include it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            at (x + 1, y + 1) = s.get (x, y) + at (x, y + 1) + at (x + 1, y) - at (x, y);
    auto out = std::make_unique<SxImageAlphaByte> (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // x1 and y1 are exclusive. Clipping shrinks the pixel count too: with r = 1 a corner
            // window is 2 x 2, so a lone 255 in it gives 63.75, stored as 63.
            const int x0 = std::max (x - r, 0), x1 = std::min (x + r, w - 1) + 1;
            const int y0 = std::max (y - r, 0), y1 = std::min (y + r, h - 1) + 1;
            const long long sum = at (x1, y1) - at (x0, y1) - at (x1, y0) + at (x0, y0);
            const long long count = static_cast<long long> (x1 - x0) * (y1 - y0);
            out->set (x, y,
                      static_cast<uint8_t> (
                          static_cast<int> (static_cast<float> (sum) / static_cast<float> (count))));
        }
    return out;
}

Plane referenceMix (const SxImageAlphaByte& a, const SxImageAlphaByte& b, int k)
{
    auto out = clonePlane (a);
    // k is the weight of b out of 256. Adding 127 rounds to nearest with exact halves going down,
    // and equal inputs p come back as p for any k from 0 to 256.
    for (size_t i = 0; i < a.pixelCount(); ++i)
        out->pixels[i] = static_cast<uint8_t> ((a.pixels[i] * (256 - k) + b.pixels[i] * k + 127) >> 8);
    return out;
}

std::vector<uint8_t> run (void (*blur) (const SxImageAlphaByte&, SxImageAlphaByte&, float),
                          const SxImageAlphaByte& src, float radius)
{
    SxImageAlphaByte dst (src.width, src.height);
    blur (src, dst, radius);
    return bytes (dst);
}

// Separate from run because boxBlurPlane takes an area as well; nullptr selects the whole plane.
std::vector<uint8_t> runBox (const SxImageAlphaByte& src, float radius)
{
    SxImageAlphaByte dst (src.width, src.height);
    boxBlurPlane (src, dst, nullptr, radius);
    return bytes (dst);
}

// A function rather than a plane, so each caller gets a fresh one that it owns.
const auto kSpecImage = [] {
    return planeFromRows ({{0, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 100}});
};
} // namespace

TEST (PlaneBlurs, MatchTheWorkedExamples)
{
    struct Case
    {
        const char* kernel;
        float radius;
        std::vector<std::vector<int>> rows;
    };
    // For blur 1.5 the top-left pixel mixes box radius 1 (63) and box radius 2 (255 / 9 = 28) with
    // k = 128: (63 * 128 + 28 * 128 + 127) >> 8 = 45. Radius 3.0 is two box passes of radius 2.
    const Case cases[] = {
        {"box", 1.0f, {{63, 42, 42, 0}, {42, 28, 28, 0}, {42, 28, 39, 16}, {0, 0, 16, 25}}},
        {"blur", 1.5f, {{45, 31, 31, 14}, {31, 25, 25, 14}, {31, 25, 30, 22}, {14, 14, 22, 32}}},
        {"blur", 0.25f, {{16, 10, 10, 0}, {10, 198, 7, 0}, {10, 7, 10, 4}, {0, 0, 4, 81}}},
        {"blur", 3.0f, {{22, 23, 23, 24}, {23, 25, 25, 26}, {23, 25, 25, 26}, {24, 26, 26, 27}}},
    };
    for (const auto& c : cases)
    {
        const auto src = kSpecImage();
        SxImageAlphaByte dst (4, 4);
        if (std::string (c.kernel) == "box")
            boxBlurPlane (*src, dst, nullptr, c.radius);
        else
            blurPlane (*src, dst, c.radius);
        EXPECT_EQ (rowsOf (dst), c.rows) << c.kernel << " " << c.radius;
    }
}

TEST (PlaneBlurs, BoxMatchesDefinitionForRadiiSizesAndThreadCounts)
{
    // Radii on both sides of the rounding thresholds, windows wider than the plane, the exact-sum
    // limit (127) and the single-precision path beyond it; widths around the vector widths.
    struct Case
    {
        int w, h;
        float radius;
        int r; // -1: copy
    };
    // Radii below 1 copy, so 0.99 does not round up to 1; from 1 on, halves round up. At 127 a
    // full window of 255 x 255 white pixels sums to 16581375, still below 2^24, where a float
    // holds every integer; at 128 the largest sum is 16842495.
    const Case cases[] = {{37, 23, 0.99f, -1},    {37, 23, 1.0f, 1},     {37, 23, 1.49f, 1},
                          {37, 23, 1.5f, 2},      {37, 23, 2.49f, 2},    {1, 1, 3.0f, 3},
                          {1, 40, 2.0f, 2},       {40, 1, 2.0f, 2},      {17, 9, 30.0f, 30},
                          {333, 211, 5.0f, 5},    {640, 300, 13.0f, 13}, {300, 300, 127.0f, 127},
                          {300, 20, 128.0f, 128}, {260, 30, 200.0f, 200}};
    for (const auto& c : cases)
    {
        // The seed depends on the size alone, so the cases of 37 x 23 share one image and differ
        // only in radius. The 640-wide plane is pure noise.
        const auto src = randomPlane (c.w, c.h, static_cast<unsigned> (c.w * 31 + c.h), c.w != 640);
        const auto expected = c.r < 0 ? bytes (*src) : bytes (*referenceBox (*src, c.r));
        const auto got = sameForAnyThreadsAndSimd ([&] { return runBox (*src, c.radius); });
        EXPECT_EQ (got, expected) << c.w << "x" << c.h << " radius " << c.radius;
    }
}

TEST (PlaneBlurs, BoxAreaWritesOnlyItsPixelsButReadsAround)
{
    const auto src = randomPlane (50, 40, 5);
    const auto full = referenceBox (*src, 3);
    struct Case
    {
        SxBounds area;
        int x0, y0, x1, y1; // written region, inclusive
    };
    // Area edges truncate to whole pixels and are inclusive, so 10.7 to 20.9 writes columns 10 to
    // 20, and edges past the plane are clipped to 49 and 39.
    const Case cases[] = {{{10.7f, 5.2f, 20.9f, 30.0f}, 10, 5, 20, 30},
                          {{0.0f, 0.0f, 100.0f, 100.0f}, 0, 0, 49, 39},
                          {{45.0f, 35.0f, 49.0f, 39.0f}, 45, 35, 49, 39},
                          {{30.0f, 10.0f, 20.0f, 12.0f}, 0, 0, -1, -1}}; // right of left: nothing
    for (const auto& c : cases)
    {
        // The fill value 7 shows up stray writes. Inside the area the result must equal the
        // full-plane blur, so windows have to read source pixels beyond the area's edge.
        auto dst = uniformPlane (50, 40, 7);
        boxBlurPlane (*src, *dst, &c.area, 3.0f);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x)
            {
                const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                ASSERT_EQ (dst->get (x, y), inside ? full->get (x, y) : 7) << x << "," << y;
            }
    }
}

TEST (PlaneBlurs, FractionalBlursMixTheirWholeRadii)
{
    const auto src = randomPlane (61, 47, 11);
    auto box = [&] (int r) { return r == 0 ? clonePlane (*src) : referenceBox (*src, r); };
    auto twoPass = [&] (int r) { return referenceBox (*referenceBox (*src, r), r); };
    // Below 3 this mixes single box passes: 2.7 takes boxes 2 and 3 with k = int (0.7 * 256) =
    // 179. From 3 on it makes two passes at half the radius, rounded: 7.3 gives int (4.15) = 4.
    auto blurRef = [&] (float radius) -> Plane
    {
        if (radius >= 3.0f)
            return twoPass (static_cast<int> (radius * 0.5f + 0.5f));
        const int n = static_cast<int> (radius);
        const int c = static_cast<int> (std::ceil (radius));
        const int k = static_cast<int> ((radius - static_cast<float> (c) + 1.0f) * 256.0f);
        return n == c ? box (n) : referenceMix (*box (n), *box (c), k);
    };
    for (float radius : {0.25f, 1.0f, 1.5f, 2.7f, 3.0f, 4.0f, 5.0f, 7.3f})
    {
        const auto got = sameForAnyThreadsAndSimd ([&] { return run (blurPlane, *src, radius); });
        EXPECT_EQ (got, bytes (*blurRef (radius))) << "blurPlane " << radius;
    }
    for (float radius : {0.5f, 1.88125f, 2.0f, 2.5f, 3.75f, 6.2f})
    {
        const float n = std::trunc (radius), c = std::ceil (radius);
        const int k = static_cast<int> ((radius - c + 1.0f) * 256.0f);
        // The smooth variant mixes whole-radius results of blurRef instead of plain boxes, so 2.5
        // blends box 2 with the two-pass blur for 3. For 3.75 both ends use two passes of radius
        // 2, so the mix changes nothing. The temporary planes live until the full expression ends,
        // which keeps the references valid.
        const auto expected =
            n == c ? blurRef (radius)
                   : referenceMix (n == 0.0f ? *clonePlane (*src) : *blurRef (n), *blurRef (c), k);
        const auto got = sameForAnyThreadsAndSimd ([&] { return run (blurPlaneSmooth, *src, radius); });
        EXPECT_EQ (got, bytes (*expected)) << "blurPlaneSmooth " << radius;
    }
}

TEST (PlaneBlurs, UniformStaysAndInPlaceEqualsSeparateTarget)
{
    const auto uniform = uniformPlane (23, 19, 201);
    const auto src = randomPlane (129, 67, 3);
    // The radii include a box copy (0.6), a fractional mix (2.5), two-pass blurs and a window
    // larger than both planes (140).
    for (float radius : {0.0f, 0.6f, 1.0f, 2.5f, 3.0f, 9.0f, 140.0f})
    {
        EXPECT_EQ (runBox (*uniform, radius), bytes (*uniform)) << radius;
        EXPECT_EQ (run (blurPlane, *uniform, radius), bytes (*uniform)) << radius;
        EXPECT_EQ (run (blurPlaneSmooth, *uniform, radius), bytes (*uniform)) << radius;

        auto inPlace = clonePlane (*src);
        boxBlurPlane (*inPlace, *inPlace, nullptr, radius);
        EXPECT_EQ (bytes (*inPlace), runBox (*src, radius)) << radius;
        // The previous call overwrote this plane, so each kernel starts from a new clone.
        inPlace = clonePlane (*src);
        blurPlane (*inPlace, *inPlace, radius);
        EXPECT_EQ (bytes (*inPlace), run (blurPlane, *src, radius)) << radius;
        inPlace = clonePlane (*src);
        blurPlaneSmooth (*inPlace, *inPlace, radius);
        EXPECT_EQ (bytes (*inPlace), run (blurPlaneSmooth, *src, radius)) << radius;
    }
}

TEST (PlaneBlurs, EmptyPlanesAndOddRadiiAreHarmless)
{
    SxImageAlphaByte empty;
    SxImageAlphaByte zeroWide (0, 5);
    auto target = uniformPlane (4, 4, 9);
    // The sizes of source and target differ here, and the target must keep its 9s.
    boxBlurPlane (empty, *target, nullptr, 3.0f);
    blurPlane (zeroWide, *target, 3.0f);
    blurPlaneSmooth (empty, empty, 2.5f);
    EXPECT_EQ (bytes (*target), bytes (*uniformPlane (4, 4, 9)));

    // Huge and not-a-number radii: the window simply covers the plane, or nothing happens.
    const auto src = randomPlane (9, 7, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These calls only have to return; the bytes for the huge radius are compared below.
    for (float radius : {1.0e30f, nan, -5.0f})
    {
        SxImageAlphaByte dst (9, 7);
        boxBlurPlane (*src, dst, nullptr, radius);
        blurPlane (*src, dst, radius);
        blurPlaneSmooth (*src, dst, radius);
    }
    // Radius 9 already reaches every pixel of a 9 x 7 plane from any position, so it stands for
    // any larger radius.
    EXPECT_EQ (runBox (*src, 1.0e30f), bytes (*referenceBox (*src, 9)));
}
