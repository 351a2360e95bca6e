/*
 * Checks that the RGBA Gaussian blur takes separate radii for rows and columns. A single white
 * pixel on grey is blurred, and the four pixels next to it tell along which axis the light has
 * spread. The same image then serves to compare an in-place run with one into a separate target,
 * and to check that a target of another size is not written.
 */
#include "imaging/kernels/GaussianBlurAxes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr SxPackedColor grey = sxPackColor (40, 40, 40, 255);
constexpr SxPackedColor white = sxPackColor (255, 255, 255, 255);

// A grey 9 x 7 image with one white pixel at (4, 3).
SxImageRgbaBytes spot()
{
    SxImageRgbaBytes image (9, 7);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.setPixel (x == 4 && y == 3 ? white : grey, x, y);
    return image;
}

bool changed (const SxImageRgbaBytes& image, int x, int y)
{
    return image.getPixel (x, y) != grey;
}
} // namespace

// Each radius blurs along its own axis only, and the blur keeps a uniform image as it is.
TEST (GaussianBlurAxes, EachRadiusSpreadsAlongItsOwnAxis)
{
    // A radius of 0 leaves its axis unblurred. NaN in one radius switches off the whole blur: the
    // last case expects no spread along the column either, although ry is 12.
    const struct
    {
        double rx, ry;
        bool spreadsAlongRow, spreadsAlongColumn;
    } cases[] = {
        {0.65, 0.0, true, false},
        {0.0, 0.65, false, true},
        {0.65, 0.65, true, true},
        {0.0, 0.0, false, false},
        {std::nan (""), 12.0, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rx) + " / " + juce::String (c.ry));
        const auto source = spot();
        SxImageRgbaBytes blurred (9, 7);
        gaussianBlurRgba (source, blurred, c.rx, c.ry);
        EXPECT_EQ (changed (blurred, 3, 3), c.spreadsAlongRow);
        EXPECT_EQ (changed (blurred, 5, 3), c.spreadsAlongRow);
        EXPECT_EQ (changed (blurred, 4, 2), c.spreadsAlongColumn);
        EXPECT_EQ (changed (blurred, 4, 4), c.spreadsAlongColumn);
        // Far corners and the uniform grey stay grey; the spot loses brightness when blurred.
        EXPECT_EQ (blurred.getPixel (0, 0), grey);
        EXPECT_EQ (blurred.getPixel (8, 6), grey);
        // The centre must darken as soon as one axis is blurred, and stay pure white when neither
        // is.
        EXPECT_EQ (blurred.getPixel (4, 3) != white, c.spreadsAlongRow || c.spreadsAlongColumn);
        // Symmetric about the spot.
        EXPECT_EQ (blurred.getPixel (3, 3), blurred.getPixel (5, 3));
        EXPECT_EQ (blurred.getPixel (4, 2), blurred.getPixel (4, 4));
    }
}

TEST (GaussianBlurAxes, InPlaceGivesTheSameBytesAndAWrongSizedDestinationIsLeftAlone)
{
    const auto source = spot();
    SxImageRgbaBytes apart (9, 7);
    gaussianBlurRgba (source, apart, 0.65, 0.65);
    auto inPlace = spot();
    gaussianBlurRgba (inPlace, inPlace, 0.65, 0.65);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ (inPlace.getPixel (x, y), apart.getPixel (x, y)) << x << ", " << y;

    // The white mark at (2, 2) would be overwritten by any write to the target, and its neighbour
    // (1, 2) would no longer be 0, the value the test expects in a new image.
    SxImageRgbaBytes other (5, 5);
    other.setPixel (white, 2, 2);
    gaussianBlurRgba (source, other, 0.65, 0.65);
    EXPECT_EQ (other.getPixel (2, 2), white);
    EXPECT_EQ (other.getPixel (1, 2), 0u);
}
