/*
 * Checks the Sobel and threshold kernels on byte planes. Sobel output is compared pixel by pixel
 * with hand-worked step values and with sobelReference, a direct evaluation, over many plane sizes
 * and two thread settings. Those comparisons first fill the target with 99, so a pixel the kernel
 * fails to write, border zeros included, shows up as a mismatch. The threshold is tried on every
 * byte value from 0 to 255.
 */
#include "imaging/kernels/EdgeDetection.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ParallelFor.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <random>

namespace
{
SxImageAlphaByte edgeRandomPlane (int w, int h, unsigned seed)
{
    SxImageAlphaByte img (w, h);
    std::mt19937 rng (seed);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        img.pixels[i] = static_cast<uint8_t> (rng() & 255);
    return img;
}

// The magnitude written out from the kernels' definition.
int sobelReference (const SxImageAlphaByte& s, int x, int y)
{
    // Border pixels are defined as 0, which also keeps the 3 x 3 reads below inside the plane. A
    // plane with a side of 1 or 2 is all border.
    if (y == 0 || y == s.height - 1 || x == 0 || x == s.width - 1)
        return 0;
    const auto p = [&] (int dx, int dy) { return int (s.get (x + dx, y + dy)); };
    const int gx = (p (1, -1) + 2 * p (1, 0) + p (1, 1)) - (p (-1, -1) + 2 * p (-1, 0) + p (-1, 1));
    const int gy = (p (-1, 1) + 2 * p (0, 1) + p (1, 1)) - (p (-1, -1) + 2 * p (0, -1) + p (1, -1));
    // The magnitude is the sum of absolute gradients, not the root of squares, and saturates at
    // 255.
    return std::min (std::abs (gx) + std::abs (gy), 255);
}

// A plane whose left columns (0 .. stepColumn - 1) hold low and the others high.
SxImageAlphaByte stepPlane (int w, int h, int stepColumn, int low, int high)
{
    SxImageAlphaByte img (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set (x, y, static_cast<uint8_t> (x < stepColumn ? low : high));
    return img;
}
} // namespace

TEST (SobelEdgesPlane, StepsGiveTheMagnitudeOnBothColumnsNextToTheStep)
{
    struct Case
    {
        int low, high, expected;
    };
    // The weights on one side add up to 4, so a step of 10 gives 40, rising or falling (200 to
    // 190), and a step of 100 gives 400, capped to 255.
    for (const Case c : {Case{0, 100, 255}, Case{0, 10, 40}, Case{50, 50, 0}, Case{200, 190, 40}})
    {
        const SxImageAlphaByte src = stepPlane (40, 6, 20, c.low, c.high);
        SxImageAlphaByte out (40, 6);
        std::memset (out.pixels, 99, out.pixelCount());
        sobelEdgesPlane (src, out);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 40; ++x)
            {
                const bool inner = y > 0 && y < 5 && x > 0 && x < 39;
                // With the step at column 20, only the windows centred on columns 19 and 20 cover
                // both levels.
                const int expected = inner && (x == 19 || x == 20) ? c.expected : 0;
                ASSERT_EQ (out.get (x, y), expected) << c.high << " at " << x << "," << y;
            }
    }
}

TEST (SobelEdgesPlane, MatchesDefinitionAtEveryWidthAndThreadCount)
{
    for (int threads : {1, 0})
    {
        sx::setParallelThreadLimit (threads);
        for (int w : {1, 2, 3, 4, 16, 17, 18, 19, 33, 50, 257})
            for (int h : {1, 2, 3, 7, 300})
            {
                const SxImageAlphaByte src = edgeRandomPlane (w, h, static_cast<unsigned> (w * 1000 + h));
                SxImageAlphaByte out (w, h);
                std::memset (out.pixels, 99, out.pixelCount());
                sobelEdgesPlane (src, out);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ (out.get (x, y), sobelReference (src, x, y))
                            << w << "x" << h << " at " << x << "," << y;
            }
    }
    // The limit outlives the test, so it goes back to 0 for the tests that run later.
    sx::setParallelThreadLimit (0);
}

TEST (SobelEdgesPlane, InPlaceEqualsSeparateTarget)
{
    const SxImageAlphaByte src = edgeRandomPlane (61, 29, 4);
    SxImageAlphaByte separate (61, 29), inPlace (src);
    sobelEdgesPlane (src, separate);
    // Each result needs neighbours from the rows above and below, so an in-place run must not read
    // pixels it has already replaced.
    sobelEdgesPlane (inPlace, inPlace);
    EXPECT_EQ (std::memcmp (separate.pixels, inPlace.pixels, separate.pixelCount()), 0);
}

TEST (SobelEdgesPlane, EmptyOrMismatchedImagesAreLeftAlone)
{
    SxImageAlphaByte empty (0, 0), target (3, 3);
    // Index 4 is the centre of the 3 x 3 target, its only pixel off the border.
    target.pixels[4] = 7;
    sobelEdgesPlane (empty, empty);
    sobelEdgesPlane (empty, target);
    EXPECT_EQ (target.pixels[4], 7);
    const SxImageAlphaByte bigger = edgeRandomPlane (5, 5, 1);
    sobelEdgesPlane (bigger, target);
    EXPECT_EQ (target.pixels[4], 7);
}

TEST (ThresholdPlane, InsideBecomesValueOutsideItsComplement)
{
    struct Case
    {
        int32_t low, high;
        uint8_t value;
    };
    // The bounds may lie outside the byte range or be reversed: 300 to -5 holds no value, so every
    // pixel becomes 255 - 40 = 215, while -100 to 1000 holds them all.
    for (const Case c :
         {Case{0, 27, 255}, Case{0, 27, 0}, Case{100, 101, 9}, Case{300, -5, 40}, Case{-100, 1000, 0}})
    {
        SxImageAlphaByte img (256, 1);
        for (int p = 0; p < 256; ++p)
            img.pixels[p] = static_cast<uint8_t> (p);
        thresholdPlane (img, c.low, c.high, c.value);
        for (int p = 0; p < 256; ++p)
        {
            // The range includes low but not high, so 100 to 101 selects just 100, which becomes
            // 9, and the others become 246.
            const int expected = c.low <= p && p < c.high ? c.value : 255 - c.value;
            ASSERT_EQ (img.pixels[p], expected)
                << c.low << ".." << c.high << " value " << int (c.value) << " at " << p;
        }
    }
}
