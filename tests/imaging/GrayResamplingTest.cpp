#include "imaging/Resampling.h"

#include "kernels/PlaneTestSupport.h"
#include "imaging/GraySampler.h"
#include "imaging/ResamplingModes.h"
#include "imaging/SxBounds.h"
#include "imaging/kernels/ResizeGrayImage.h"

#include <cmath>

using namespace sxtest;

namespace
{
using enum SxResampling;
constexpr SxResampling kDrawingModes[] = {nearest, bilinear, bicubic, boxAverage, bySize};
// A value of no name, as a damaged caller could pass.
constexpr auto kUnnamedMode = static_cast<SxResampling> (7);

// One destination byte straight from the definitions, per pixel, without tables or caches.
// Areas are whole numbers already; (x, y) lies in the clipped destination.
int referencePixel (const SxImageAlphaByte& s, const SxBounds& sa, const SxBounds& da, SxResampling mode,
                    int x, int y, bool& untouched)
{
    untouched = false;
    const float sL = sa.left, sT = sa.top, sR = sa.right, sB = sa.bottom;
    const float dL = da.left, dT = da.top, dR = da.right, dB = da.bottom;
    if (mode == bySize)
        mode = dR - dL > sR - sL ? bilinear : boxAverage;
    const int dh = std::max (static_cast<int> (dB - dT), 1), dw = std::max (static_cast<int> (dR - dL), 1);
    if (mode == nearest)
    {
        const int sy =
            static_cast<int> ((sB - sT) * (static_cast<float> (y) - dT) / static_cast<float> (dh) + sT);
        const int sx =
            static_cast<int> ((sR - sL) * (static_cast<float> (x) - dL) / static_cast<float> (dw) + sL);
        return s.get (sx, sy);
    }
    const float rh = 1.0f / static_cast<float> (dh), rw = 1.0f / static_cast<float> (dw);
    const float fy = (sB - sT) * (static_cast<float> (y) - dT) * rh + sT;
    const float fx = (sR - sL) * (static_cast<float> (x) - dL) * rw + sL;
    if (mode == bilinear)
    {
        const int Y = std::clamp (static_cast<int> (fy), 0, s.height - 1);
        const int Y1 = std::min (Y + 1, s.height - 1);
        const int wy = static_cast<int> ((fy - static_cast<float> (Y)) * 256.0f);
        const int X = static_cast<int> (fx);
        const int X1 = X < s.width - 1 ? X + 1 : X;
        const int wx = static_cast<int> ((fx - static_cast<float> (X)) * 256.0f);
        const int a = (s.get (X, Y) * (256 - wx) + s.get (X1, Y) * wx + 127) >> 8;
        const int b = (s.get (X, Y1) * (256 - wx) + s.get (X1, Y1) * wx + 127) >> 8;
        return (a * (256 - wy) + b * wy + 127) >> 8;
    }
    if (mode == bicubic)
        return sampleGrayImage (s, SxGraySampling::bicubic, fx, fy);
    // Box.
    const float rh3 = 1.0f / (dB - dT), rw3 = 1.0f / (dR - dL);
    const float yb = sT + (sB - sT) * (static_cast<float> (y) - dT) * rh3;
    const float ya = sT + (sB - sT) * (static_cast<float> (y + 1) - dT) * rh3;
    const float last = std::min (ya > yb ? ya : yb + 1.0f, static_cast<float> (s.height));
    const int first = static_cast<int> (yb);
    if (last <= static_cast<float> (first))
    {
        untouched = true;
        return 0;
    }
    const float xb = (sR - sL) * (static_cast<float> (x) - dL) * rw3 + sL;
    const float xa = (sR - sL) * (static_cast<float> (x + 1) - dL) * rw3 + sL;
    const float stop = std::min (xa > xb ? xa : xb + 1.0f, static_cast<float> (s.width));
    const int start = static_cast<int> (xb);
    float sum = 0.0f;
    int count = 0;
    for (int r = first; static_cast<float> (r) < last; ++r)
        for (int c = start; static_cast<float> (c) < stop; ++c)
        {
            sum += c < 0 || r < 0 ? 0.0f : static_cast<float> (s.get (c, r)); // outside counts as 0
            ++count;
        }
    return count == 0 ? 0 : static_cast<int> (sum * (1.0f / static_cast<float> (count)));
}

std::vector<uint8_t> referenceDraw (const SxImageAlphaByte& s, int dw, int dh, SxBounds sa, SxBounds da,
                                    SxResampling mode)
{
    auto d = uniformPlane (dw, dh, 99);
    for (int y = std::max (static_cast<int> (da.top), 0);
         y <= std::min (static_cast<int> (da.bottom), dh - 1); ++y)
        for (int x = std::max (static_cast<int> (da.left), 0);
             x <= std::min (static_cast<int> (da.right), dw - 1); ++x)
        {
            bool untouched = false;
            const int v = referencePixel (s, sa, da, mode, x, y, untouched);
            if (!untouched)
                d->set (x, y, static_cast<uint8_t> (v));
        }
    return bytes (*d);
}

std::vector<uint8_t> draw (const SxImageAlphaByte& s, int dw, int dh, SxBounds sa, SxBounds da,
                           SxResampling mode)
{
    auto d = uniformPlane (dw, dh, 99);
    drawGrayImageRegion (s, *d, sa, da, mode);
    return bytes (*d);
}
} // namespace

TEST (GrayResampling, EveryModeMatchesItsDefinition)
{
    const auto src = randomPlane (83, 61, 21);
    // Wide enough for several 16-column blocks of a half-size mapping whose taps are byte pairs.
    const auto wide = randomPlane (200, 24, 22);
    struct Case
    {
        int dw, dh;
        SxBounds sa, da;
        const SxImageAlphaByte* source = nullptr; // src when null
    };
    // Up and down by whole and fractional factors, source sub-areas, destinations reaching past
    // the plane on every side.
    const Case cases[] = {
        {200, 150, {0, 0, 82, 60}, {0, 0, 199, 149}},
        {30, 20, {0, 0, 82, 60}, {0, 0, 29, 19}},
        {64, 64, {10, 5, 40, 44}, {3, 2, 60, 61}},
        {50, 40, {0, 0, 82, 60}, {-7, -3, 58, 47}},
        {47, 33, {20, 10, 60, 30}, {0, 0, 46, 32}},
        {90, 70, {0, 0, 30, 20}, {5, 5, 120, 30}},
        // About half size: both bilinear steps fused, 16 columns at a time, the last ones alone.
        {41, 30, {0, 0, 82, 60}, {0, 0, 40, 29}},
        {45, 26, {1, 3, 82, 60}, {-3, 0, 40, 28}},
        // The inclusive-edge half: column x reads bytes 2x and 2x + 1 up to the last, which reads
        // the last byte alone; and the same from an odd first column, one pair further on.
        {100, 12, {0, 0, 199, 23}, {0, 0, 99, 11}, wide.get()},
        {98, 12, {3, 0, 198, 23}, {0, 0, 97, 11}, wide.get()},
    };
    for (const auto& c : cases)
        for (SxResampling mode : kDrawingModes)
        {
            const SxImageAlphaByte& s = c.source != nullptr ? *c.source : *src;
            const auto got =
                sameForAnyThreadsAndSimd ([&] { return draw (s, c.dw, c.dh, c.sa, c.da, mode); });
            EXPECT_EQ (got, referenceDraw (s, c.dw, c.dh, c.sa, c.da, mode))
                << "mode " << int (mode) << " into " << c.dw << "x" << c.dh << " dest " << c.da.left << ","
                << c.da.top << "," << c.da.right << "," << c.da.bottom;
        }
}

// A destination drawn a band of rows at a time into a band buffer (rows longer than the plane's)
// equals the whole draw, for every mode, bands of one row, of a few and of all, and bands that
// reach past the plane; rows outside the band and the padding are left alone.
TEST (GrayResampling, RowsDrawnInBandsEqualTheWholeDraw)
{
    const auto src = randomPlane (83, 61, 21);
    // Wide enough for several 16-column blocks of a half-size mapping whose taps are byte pairs.
    const auto wide = randomPlane (200, 24, 22);
    struct Case
    {
        int dw, dh;
        SxBounds sa, da;
        const SxImageAlphaByte* source = nullptr; // src when null
    };
    const Case cases[] = {{200, 150, {0, 0, 82, 60}, {0, 0, 199, 149}},
                          {30, 20, {0, 0, 82, 60}, {0, 0, 29, 19}},
                          {64, 64, {10, 5, 40, 44}, {3, 2, 60, 61}},
                          {50, 40, {0, 0, 82, 60}, {-7, -3, 58, 47}},
                          {41, 30, {0, 0, 82, 60}, {0, 0, 40, 29}}};
    for (const auto& c : cases)
        for (SxResampling mode : kDrawingModes)
        {
            const auto whole = draw (*src, c.dw, c.dh, c.sa, c.da, mode);
            const float sa[4] = {c.sa.left, c.sa.top, c.sa.right, c.sa.bottom};
            const float da[4] = {c.da.left, c.da.top, c.da.right, c.da.bottom};
            const int stride = c.dw + 5;
            for (int band : {1, 7, c.dh})
            {
                const auto got = sameForAnyThreadsAndSimd (
                    [&]
                    {
                        std::vector<uint8_t> plane;
                        for (int y0 = -band; y0 < c.dh + band; y0 += band)
                        {
                            std::vector<uint8_t> rows (static_cast<size_t> (stride * band), 99);
                            sx::drawGrayRegionRows8 ({src->pixels, src->width, src->height, src->width}, c.dw,
                                                     c.dh, sa, da, mode, y0, y0 + band, rows.data(), stride);
                            for (int y = y0; y < y0 + band; ++y)
                            {
                                const auto* row = rows.data() + static_cast<size_t> ((y - y0) * stride);
                                if (y >= 0 && y < c.dh)
                                    plane.insert (plane.end(), row, row + c.dw);
                                EXPECT_TRUE (std::all_of (row + (y >= 0 && y < c.dh ? c.dw : 0), row + stride,
                                                          [] (uint8_t v) { return v == 99; }))
                                    << "row " << y << " written outside the plane";
                            }
                        }
                        return plane;
                    });
                EXPECT_EQ (got, whole)
                    << "mode " << int (mode) << " into " << c.dw << "x" << c.dh << ", bands of " << band;
            }
        }
}

// What resizeGrayImage makes, given a band of rows at a time by resizedGrayRows, equals both the
// whole resize and its definition (the whole plane mapped onto the new one by drawGrayImageRegion
// on a cleared plane, bySize picked by the widths), growing, shrinking, at equal and equal-width
// sizes, for every mode, the clearing mode and a value of no name, which draws nothing.
TEST (GrayResampling, ResizedRowsInBandsEqualTheWholeResize)
{
    const auto src = randomPlane (83, 61, 22);
    struct Size
    {
        int w, h;
    };
    for (const Size size : {Size{200, 150}, Size{30, 20}, Size{83, 61}, Size{83, 97}, Size{1, 1}})
        for (SxResampling mode : {nearest, bilinear, bicubic, boxAverage, bySize, clear, kUnnamedMode})
        {
            auto defined = uniformPlane (size.w, size.h, 0);
            if (mode != clear)
            {
                SxBounds sa{0, 0, 83, 61}, da{0, 0, static_cast<float> (size.w), static_cast<float> (size.h)};
                const SxResampling picked =
                    mode != bySize ? mode : (size.w < 83 ? bilinear : (size.w > 83 ? boxAverage : bySize));
                drawGrayImageRegion (*src, *defined, sa, da, picked);
            }
            const auto whole = sameForAnyThreadsAndSimd (
                [&]
                {
                    auto resized = clonePlane (*src);
                    resizeGrayImage (*resized, size.w, size.h, mode);
                    EXPECT_EQ (resized->width, size.w);
                    EXPECT_EQ (resized->height, size.h);
                    return bytes (*resized);
                });
            EXPECT_EQ (whole, bytes (*defined)) << "mode " << int (mode) << " to " << size.w << "x" << size.h;
            for (int band : {1, 7})
            {
                const auto got = sameForAnyThreadsAndSimd (
                    [&]
                    {
                        // One more band than the plane holds: rows past the new height are not written.
                        std::vector<uint8_t> plane (static_cast<size_t> (size.w * (size.h + band)), 99);
                        for (int y0 = 0; y0 < size.h; y0 += band)
                            resizedGrayRows (*src, size.w, size.h, mode, y0, y0 + band,
                                             plane.data() + static_cast<size_t> (y0 * size.w));
                        EXPECT_TRUE (std::all_of (plane.begin() + size.w * size.h, plane.end(),
                                                  [] (uint8_t v) { return v == 99; }));
                        plane.resize (static_cast<size_t> (size.w * size.h));
                        return plane;
                    });
                EXPECT_EQ (got, whole)
                    << "mode " << int (mode) << " to " << size.w << "x" << size.h << ", bands of " << band;
            }
        }
    // An image without pixels resizes to a cleared plane.
    SxImageAlphaByte empty;
    std::vector<uint8_t> rows (12, 99);
    resizedGrayRows (empty, 4, 3, bySize, 0, 3, rows.data());
    EXPECT_EQ (rows, std::vector<uint8_t> (12, 0));
}

TEST (GrayResampling, BoxCountsPixelsLeftOfThePlaneAsZeroAndSkipsRowsBelowIt)
{
    // Source areas reaching outside the plane: columns and rows before it count as 0 in the mean,
    // destination rows mapped wholly below it keep their bytes, and columns whose span starts
    // right of it get 0 without reading there (those read past the row, and past the plane's
    // buffer on its last row).
    const auto src = randomPlane (40, 30, 4);
    struct Case
    {
        SxBounds sa;
        int dw, dh;
    };
    const Case cases[] = {{{-6, -4, 39, 45}, 17, 23},
                          {{0, 0, 300, 29}, 9, 7},
                          {{0, 0, 300, 200}, 9, 7},
                          {{35, 25, 160, 90}, 5, 4},
                          {{-90, -70, 250, 180}, 13, 11}};
    for (const auto& c : cases)
        for (SxResampling mode : {boxAverage, bySize})
        {
            const SxBounds da{0, 0, static_cast<float> (c.dw - 1), static_cast<float> (c.dh - 1)};
            const auto got =
                sameForAnyThreadsAndSimd ([&] { return draw (*src, c.dw, c.dh, c.sa, da, mode); });
            EXPECT_EQ (got, referenceDraw (*src, c.dw, c.dh, c.sa, da, mode))
                << int (mode) << " from " << c.sa.left << "," << c.sa.top << "," << c.sa.right << ","
                << c.sa.bottom;
        }
    EXPECT_EQ (draw (*src, 17, 23, {-6, -4, 39, 45}, {0, 0, 16, 22}, boxAverage).back(),
               99); // rows 43.. beyond the plane

    // The smallest case: a 4 x 1 plane whose area reaches to x = 15, drawn into 2 x 1.
    const auto row = planeFromRows ({{40, 80, 120, 160}});
    EXPECT_EQ (draw (*row, 2, 1, {0, 0, 15, 0}, {0, 0, 1, 0}, boxAverage), (std::vector<uint8_t>{100, 0}));
}

TEST (GrayResampling, AreasAreTruncatedInPlaceAndEqualSizesCopy)
{
    const auto src = randomPlane (12, 12, 3);
    SxBounds sa{0.7f, 0.7f, 9.9f, 9.9f};
    SxBounds da{1.2f, 2.9f, 10.5f, 11.99f};
    auto d = uniformPlane (12, 12, 0);
    drawGrayImageRegion (*src, *d, sa, da, clear); // equal whole sizes: copied whatever the mode
    EXPECT_EQ (sa, (SxBounds{0, 0, 9, 9}));
    EXPECT_EQ (da, (SxBounds{1, 2, 10, 11}));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const bool inside = x >= 1 && x <= 10 && y >= 2 && y <= 11;
            ASSERT_EQ (d->get (x, y), inside ? src->get (x - 1, y - 2) : 0) << x << "," << y;
        }

    // clear and values of no name draw nothing when the sizes differ.
    for (SxResampling mode : {clear, kUnnamedMode, static_cast<SxResampling> (-1)})
        EXPECT_EQ (draw (*src, 20, 20, {0, 0, 11, 11}, {0, 0, 19, 19}, mode),
                   bytes (*uniformPlane (20, 20, 99)));
}

TEST (GrayResampling, BilinearHalfwayTruncatesTo127)
{
    const auto src = planeFromRows ({{0, 255}});
    EXPECT_EQ (draw (*src, 3, 1, {0, 0, 1, 0}, {0, 0, 2, 0}, bilinear), (std::vector<uint8_t>{0, 127, 255}));
}

TEST (GrayResampling, BoxIntoOnePixelAveragesTheWholeArea)
{
    // The destination one pixel wide or high made the box step divide by zero; it now takes the
    // source area's whole width (height).
    const auto src = planeFromRows ({{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}});
    EXPECT_EQ (draw (*src, 1, 1, {0, 0, 3, 2}, {0, 0, 0, 0}, boxAverage), (std::vector<uint8_t>{65}));
    EXPECT_EQ (draw (*src, 1, 1, {0, 0, 3, 2}, {0, 0, 0, 0}, bySize), (std::vector<uint8_t>{65}));
    // One row high, two columns wide: rows 0..2 averaged; the columns follow the general rule
    // (spans of 3: columns 0..2, then 3 limited by the plane).
    EXPECT_EQ (draw (*src, 2, 1, {0, 0, 3, 2}, {0, 0, 1, 0}, boxAverage), (std::vector<uint8_t>{60, 80}));
    // One column wide, two rows high: rows 0..1 and 2.
    EXPECT_EQ (draw (*src, 1, 2, {0, 0, 3, 2}, {0, 0, 0, 1}, boxAverage), (std::vector<uint8_t>{45, 105}));
}

TEST (GrayResampling, RegionCopyClipsToBothPlanes)
{
    const auto src = randomPlane (6, 5, 8);
    struct Case
    {
        float x, y;
    };
    for (const auto& c : {Case{-2.0f, -1.0f}, Case{3.5f, 2.0f}, Case{9.0f, 0.0f}, Case{0.0f, 0.0f}})
    {
        auto d = uniformPlane (8, 7, 1);
        SxBounds area{0.5f, 0.2f, 5.7f, 4.9f};
        copyGrayImageRegion (*src, *d, area, c.x, c.y);
        EXPECT_EQ (area, (SxBounds{0, 0, 5, 4}));
        const int px = static_cast<int> (c.x), py = static_cast<int> (c.y);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const int sx = x - px, sy = y - py;
                const bool inside = sx >= 0 && sx < 6 && sy >= 0 && sy < 5;
                ASSERT_EQ (d->get (x, y), inside ? src->get (sx, sy) : 1)
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
}
