// The hand-off pixel layouts: 8- and 16-bit rows into the colour image and selection and back,
// full scale 32768, the selection inverted, and layouts the program does not convert refused.
#include "imaging/HostPixelLayouts.h"

#include <gtest/gtest.h>

namespace
{
using sx::hostlayout::Layout;

std::vector<uint8_t> rows16 (const std::vector<uint16_t>& values)
{
    std::vector<uint8_t> bytes;
    for (auto v : values)
    {
        bytes.push_back (static_cast<uint8_t> (v));
        bytes.push_back (static_cast<uint8_t> (v >> 8));
    }
    return bytes;
}
} // namespace

TEST (HostPixelLayouts, EightBitRgbaAndSelectionRoundTrip)
{
    // Two rows of three RGBA pixels with two bytes of padding after each row.
    const Layout rgba{3, 4, 3, 2, 14};
    std::vector<uint8_t> pixels (28, 0);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 12; ++i)
            pixels[static_cast<size_t> (y * 14 + i)] = static_cast<uint8_t> (17 * (y * 12 + i) + 3);
    SxImageRgbaBytes image (3, 2);
    SxImageAlphaByte mask (3, 2);
    ASSERT_TRUE (sx::hostlayout::readPixels (rgba, pixels.data(), pixels.size(), image, mask));
    EXPECT_EQ (image.getPixel (1, 0), sxPackColor (pixels[4], pixels[5], pixels[6], pixels[7]));
    const auto back = sx::hostlayout::writePixels (rgba, image, nullptr);
    EXPECT_EQ (back, juce::MemoryBlock (pixels.data(), pixels.size()));

    // Five planes: the fifth is the selection, kept inverted (0 where the host selected).
    const Layout withSelection{3, 5, 2, 1, 10};
    const std::vector<uint8_t> five{10, 20, 30, 255, 255, 40, 50, 60, 128, 0};
    SxImageRgbaBytes image5 (2, 1);
    SxImageAlphaByte mask5 (2, 1);
    ASSERT_TRUE (sx::hostlayout::readPixels (withSelection, five.data(), five.size(), image5, mask5));
    EXPECT_EQ (mask5.getRow (0)[0], 0);
    EXPECT_EQ (mask5.getRow (0)[1], 255);
    EXPECT_EQ (sx::hostlayout::writePixels (withSelection, image5, &mask5),
               juce::MemoryBlock (five.data(), five.size()));

    // A selection block replaces it, inverted; three planes are written over black.
    const uint8_t block[] = {255, 0, 99, 7}; // rows of 2 pixels, 2 bytes apart
    ASSERT_TRUE (sx::hostlayout::readMaskBlock (withSelection, block, 2, 2, mask5));
    EXPECT_EQ (mask5.getRow (0)[0], 0);
    EXPECT_EQ (mask5.getRow (0)[1], 255);
    const Layout rgb{3, 3, 2, 1, 6};
    const auto premultiplied = sx::hostlayout::writePixels (rgb, image5, nullptr);
    ASSERT_EQ (premultiplied.getSize(), 6u);
    EXPECT_EQ (static_cast<uint8_t> (premultiplied[3]), 20); // 40 x 128 / 255
}

TEST (HostPixelLayouts, SixteenBitFullScaleIs32768)
{
    // RGB: 32768 reads as 255 and 255 writes as 32768; values above full scale stay at 255.
    const Layout rgb16{11, 3, 2, 1, 12};
    const auto pixels = rows16 ({32768, 16384, 0, 65535, 40000, 128});
    SxImageRgbaBytes image (2, 1);
    SxImageAlphaByte mask (2, 1);
    ASSERT_TRUE (sx::hostlayout::readPixels (rgb16, pixels.data(), pixels.size(), image, mask));
    EXPECT_EQ (image.getPixel (0, 0), sxPackColor (255, 127, 0, 255));
    EXPECT_EQ (image.getPixel (1, 0), sxPackColor (255, 255, 0, 255));
    const auto back = sx::hostlayout::writePixels (rgb16, image, nullptr);
    const auto* v = static_cast<const uint8_t*> (back.getData());
    EXPECT_EQ (v[0] | v[1] << 8, 32768);

    // Grey: v / 128, at most 255.
    const Layout grey16{10, 1, 4, 1, 8};
    const auto greys = rows16 ({32768, 16384, 65535, 255});
    SxImageRgbaBytes grey (4, 1);
    ASSERT_TRUE (sx::hostlayout::readPixels (grey16, greys.data(), greys.size(), grey, mask));
    const int expected[] = {255, 128, 255, 1};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ (grey.getPixel (x, 0), sxPackColor (expected[x], expected[x], expected[x], 255)) << x;
    const auto greyBack = sx::hostlayout::writePixels (grey16, grey, nullptr);
    const auto* g = static_cast<const uint8_t*> (greyBack.getData());
    EXPECT_EQ (g[2] | g[3] << 8, 128 * 128);
}

TEST (HostPixelLayouts, LayoutsNotConvertedAreRefusedNotLeftUnfilled)
{
    SxImageRgbaBytes image (2, 1);
    SxImageAlphaByte mask (2, 1);
    const std::vector<uint8_t> pixels (64, 7);
    for (const Layout& layout :
         {Layout{2, 3, 2, 1, 8}, Layout{3, 2, 2, 1, 8}, Layout{11, 6, 2, 1, 24}, Layout{1, 3, 2, 1, 8},
          Layout{3, 3, 2, 1, 5} /* row shorter than the width */})
    {
        EXPECT_FALSE (sx::hostlayout::readPixels (layout, pixels.data(), pixels.size(), image, mask))
            << layout.imageMode << "/" << layout.planes;
        EXPECT_TRUE (sx::hostlayout::writePixels (layout, image, &mask).isEmpty());
    }
    EXPECT_EQ (image.getPixel (0, 0), 0u); // untouched
    // Pixels fewer than the rows.
    EXPECT_FALSE (sx::hostlayout::readPixels (Layout{3, 3, 2, 2, 6}, pixels.data(), 11, image, mask));
}
