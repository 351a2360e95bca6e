/*
 * Checks how a brush turns its size, edge softness and strength into a byte mask, and how that
 * mask is scaled, looked up and applied to an image. The full-size mask comes from rebuildMask, or
 * from the first getMaskAtScale call. A second, scaled mask exists only after a request at a
 * smaller scale, and getScaledMaskValue reads that one. The dab functions work from the same mask,
 * so their results are compared with it byte by byte.
 */
#include "tools/SxBrush.h"

#include "imaging/SxImageAlphaByte.h"

#include <gtest/gtest.h>
#include <cstring>

namespace
{
// The result refers to brush.mask itself, not to a copy, so it is read while the brush is alive.
SxImageAlphaByte& footprint (SxBrush& brush)
{
    brush.rebuildMask();
    return *brush.mask;
}
} // namespace

TEST (SxBrush, SoftFootprint)
{
    SxBrush brush (40.0f, 1.0f, 0.5f);
    const SxImageAlphaByte& m = footprint (brush);
    ASSERT_EQ (m.width, 40);
    ASSERT_EQ (m.height, 40);
    // The centre is column 20, side / 2, and holds trunc(0.5 * 255) = 127. Halfway out, at
    // distance 10 of 20, half of that strength is left: trunc(0.25 * 255) = 63.
    EXPECT_EQ (m.get (20, 20), 127);
    EXPECT_EQ (m.get (10, 20), 63);
    for (int c : {0, 39})
        for (int r : {0, 39})
            EXPECT_EQ (m.get (c, r), 0);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ (m.get (x, 20) != 0, x >= 2 && x <= 38) << x;
}

TEST (SxBrush, HardFootprintHasOnlyTheCoreValue)
{
    SxBrush brush (40.0f, 0.0f, 1.0f);
    const SxImageAlphaByte& m = footprint (brush);
    // With the centre at column 20, column 0 is exactly one radius (20) away and stays empty,
    // while column 39 is 19 away and filled.
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ (m.get (x, 20), x >= 1 ? 255 : 0) << x;
    SxBrush half (17.0f, 0.0f, 0.6f);
    const SxImageAlphaByte& h = footprint (half);
    for (size_t i = 0; i < h.pixelCount(); ++i)
        ASSERT_TRUE (h.pixels[i] == 0 || h.pixels[i] == 153) << i; // trunc(0.6 * 255)
}

TEST (SxBrush, FootprintSizes)
{
    struct Case
    {
        float size;
        int side;
        int centre;
    };
    // Fractional sizes round up (39.2 gives 40) and sizes below 1, even negative ones, give a
    // single empty pixel. A centre of -1 skips the centre check.
    for (const Case c : {Case{0.5f, 1, 0}, Case{0.0f, 1, 0}, Case{-3.0f, 1, 0}, Case{39.2f, 40, 127},
                         Case{39.0f, 39, -1}, Case{1.0f, 1, 0}})
    {
        SxBrush brush (c.size, 1.0f, 0.5f);
        const SxImageAlphaByte& m = footprint (brush);
        EXPECT_EQ (m.width, c.side) << c.size;
        EXPECT_EQ (m.height, c.side) << c.size;
        if (c.centre >= 0)
        {
            EXPECT_EQ (m.get (c.side / 2, c.side / 2), c.centre) << c.size;
        }
    }
}

TEST (SxBrush, ShapeModulatesTheFootprint)
{
    SxBrush brush (10.0f, 0.0f, 1.0f);
    brush.shape = new SxImageAlphaByte (5, 10); // twice as high as wide: the mask becomes 10 x 20
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            brush.shape->set (x, y, static_cast<uint8_t> (x * 50));
    const SxImageAlphaByte& m = footprint (brush);
    ASSERT_EQ (m.width, 10);
    ASSERT_EQ (m.height, 20);
    // Column j reads shape column trunc(j * 4 / 9); inside the disc the weight is 1.
    EXPECT_EQ (m.get (5, 10), 100);
    EXPECT_EQ (m.get (9, 10), 200);
    EXPECT_EQ (m.get (5, 0), 0); // outside the disc
}

TEST (SxBrush, MaskAtScaleIsCachedPerSize)
{
    SxBrush brush (40.0f, 0.0f, 1.0f);
    SxImageAlphaByte* one = brush.getMaskAtScale (1.0f); // builds the footprint on first use
    ASSERT_NE (one, nullptr);
    EXPECT_EQ (one, brush.mask);

    SxImageAlphaByte* half = brush.getMaskAtScale (0.5f);
    EXPECT_NE (half, brush.mask);
    EXPECT_EQ (half->width, 20);
    EXPECT_EQ (half->height, 20);
    EXPECT_EQ (half->get (10, 10), 255);
    // Equal pointers show that the cached mask was reused: the key is the truncated pixel size,
    // not the scale.
    EXPECT_EQ (brush.getMaskAtScale (0.5f), half);
    EXPECT_EQ (brush.getMaskAtScale (0.51f), half); // trunc(40 * 0.51) is 20 as well
    EXPECT_EQ (brush.getScaledMaskValue (10.7f, 10.2f), half->get (10, 10));
    EXPECT_EQ (brush.getScaledMaskValue (-1.0f, 3.0f), 0);
    // Row 20 is one past the last row of the 20-pixel mask; positions outside it read as 0.
    EXPECT_EQ (brush.getScaledMaskValue (3.0f, 20.0f), 0);

    // trunc(40 * 0.001) is 0, but the side is held at 1 so the mask is never empty.
    SxImageAlphaByte* tiny = brush.getMaskAtScale (0.001f);
    EXPECT_EQ (tiny->width, 1);
    EXPECT_EQ (tiny->height, 1);
    EXPECT_EQ (brush.scaledMask, tiny);
    EXPECT_EQ (brush.getMaskAtScale (1.0f), brush.mask);

    brush.rebuildMask(); // leaves the scaled cache alone
    EXPECT_EQ (brush.scaledMask, tiny);
}

// Position (4, 4) lies inside the 8 x 8 full-size mask, so the 0 shows that the lookup does not
// fall back to it.
TEST (SxBrush, ScaledMaskValueWithoutScaledMaskIsZero)
{
    SxBrush brush (8.0f, 0.0f, 1.0f);
    brush.rebuildMask();
    EXPECT_EQ (brush.getScaledMaskValue (4.0f, 4.0f), 0);
}

TEST (SxBrush, DabsUseTheFootprintAndCheckTheClip)
{
    SxBrush brush (5.0f, 0.0f, 1.0f); // hard disc of 255 with radius 2.5 on a 5 x 5 mask
    brush.rebuildMask();
    SxImageAlphaByte target (9, 9);
    stampBrushDab (target, nullptr, {4.5f, 4.5f, 1.0f}, 255, brush, 1.0f);
    // The footprint lands on columns and rows 2..6 (trunc(4.5 - 2.5) = 2).
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
        {
            const bool inside = x >= 2 && x <= 6 && y >= 2 && y <= 6;
            const int expected = inside ? brush.mask->get (x - 2, y - 2) : 0;
            ASSERT_EQ (target.get (x, y), expected) << x << "," << y;
        }
    eraseBrushDab (target, nullptr, {4.5f, 4.5f, 1.0f}, brush, 1.0f);
    for (size_t i = 0; i < target.pixelCount(); ++i)
        ASSERT_EQ (target.pixels[i], 0);

    // The clip is one column narrower than the target and filled with 255, so only its size can
    // stop the dab. The target was just erased, so a stray write would show.
    SxImageAlphaByte wrongClip (8, 9);
    std::memset (wrongClip.pixels, 255, wrongClip.pixelCount());
    stampBrushDab (target, &wrongClip, {4.5f, 4.5f, 1.0f}, 255, brush, 1.0f);
    for (size_t i = 0; i < target.pixelCount(); ++i)
        ASSERT_EQ (target.pixels[i], 0);
}
