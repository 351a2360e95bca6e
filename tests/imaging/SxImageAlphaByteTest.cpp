#include "imaging/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

TEST (SxImageAlphaByte, FillRectTruncatesTheEdges)
{
    SxImageAlphaByte plane (4, 3);
    plane.fillRect ({1.9f, 0.5f, 2.9f, 1.2f}, 7);
    const std::vector<uint8_t> expected{0, 7, 7, 0, 0, 7, 7, 0, 0, 0, 0, 0};
    EXPECT_EQ (std::vector<uint8_t> (plane.pixels, plane.pixels + 12), expected);

    SxImageAlphaByte copy (plane);
    EXPECT_NE (copy.pixels, plane.pixels);
    EXPECT_EQ (std::vector<uint8_t> (copy.pixels, copy.pixels + 12), expected);
}

TEST (SxImageAlphaByte, DrawRectFrameInsetByTheArea)
{
    // (10, 10, 98, 98), thickness 2, no radius, on 100 x 100: a frame from 10 to 90 on both axes.
    SxImageAlphaByte plane (100, 100);
    std::fill (plane.pixels, plane.pixels + 10000, uint8_t{128});
    plane.drawRect ({10, 10, 98, 98}, 0, 255, 0.0f, 2.0f);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const bool inside = x >= 10 && x < 90 && y >= 10 && y < 90;
            const bool line = inside && (x < 12 || x >= 88 || y < 12 || y >= 88);
            const int expected = !inside ? 128 : (line ? 255 : 0);
            ASSERT_EQ (plane.get (x, y), expected) << x << "," << y;
        }
}

TEST (SxImageAlphaByte, DrawRoundedRectInsetByHalfTheLine)
{
    // The figure spans 5 .. 55 by 5 .. 35; the rounded path runs half a line inside it (6 .. 54,
    // 6 .. 34) and the 2-pixel stroke is centred on it, so the straight edges cover exactly the
    // figure; the corners are cut off.
    SxImageAlphaByte plane (60, 40);
    plane.drawRect ({5, 5, 58, 38}, 200, 255, 8.0f, 2.0f);
    const struct
    {
        int x, y, value;
    } probes[] = {{30, 20, 200}, {4, 20, 0},  {5, 20, 255}, {6, 20, 255}, {7, 20, 200},
                  {54, 20, 255}, {55, 20, 0}, {30, 4, 0},   {30, 5, 255}, {30, 34, 255},
                  {30, 35, 0},   {5, 5, 0},   {6, 6, 0},    {54, 34, 0}};
    for (const auto& p : probes)
        EXPECT_EQ (plane.get (p.x, p.y), p.value) << p.x << "," << p.y;
}

TEST (SxImageAlphaByte, RandomFloatStaysInTheUnitInterval)
{
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 10000; ++i)
    {
        const float v = randomFloat();
        ASSERT_GE (v, 0.0f);
        ASSERT_LT (v, 1.0f);
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
    }
    EXPECT_LT (lowest, 0.01f);
    EXPECT_GT (highest, 0.99f);
}

// A plane of its own mapping starts zeroed and is freed the way its pixels were made, also after
// kernels swapped pixels between it and an ordinary plane; a small one is an ordinary plane.
TEST (SxImageAlphaByte, PlanesOfTheirOwnMappingAreZeroedAndFreedAsMade)
{
    for (const int height : {512, 3})
    {
        SCOPED_TRACE (height);
        auto mapped = std::make_unique<SxImageAlphaByte> (1024, height, sxOwnMapping);
        ASSERT_NE (mapped->pixels, nullptr);
        EXPECT_TRUE (std::all_of (mapped->pixels, mapped->pixels + mapped->pixelCount(),
                                  [] (uint8_t v) { return v == 0; }));
        mapped->fillRect ({0, 0, 1023, 1}, 9);
        const SxImageAlphaByte copy (*mapped);
        EXPECT_EQ (copy.get (1023, 1), 9);
        EXPECT_EQ (copy.get (0, 2), 0);

        auto ordinary = std::make_unique<SxImageAlphaByte> (1024, height);
        std::swap (mapped->pixels, ordinary->pixels);
        EXPECT_EQ (ordinary->get (5, 0), 9);
        mapped.reset();
        ordinary->fillRect ({0, 0, 1023, static_cast<float> (height - 1)}, 4); // still its own
        EXPECT_EQ (ordinary->get (1023, height - 1), 4);
        ordinary.reset();
    }
}
