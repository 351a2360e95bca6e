#include "frame/CanvasGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (CanvasGeometry, ZoomLadder)
{
    const struct
    {
        float zoom, in, out;
    } cases[] = {
        {1.0f, 2.0f, 0.75f},   {1.3f, 2.0f, 1.0f},      {8.0f, 8.0f, 4.0f},     {16.0f, 8.0f, 8.0f},
        {20.0f, 8.0f, 16.0f},  {0.125f, 0.25f, 0.125f}, {0.1f, 0.125f, 0.125f}, {0.75f, 1.0f, 0.5f},
        {0.25f, 0.5f, 0.125f}, {4.0f, 8.0f, 2.0f},      {0.5f, 0.75f, 0.25f},   {2.0f, 4.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (canvas::zoomInStep (c.zoom), c.in) << c.zoom;
        EXPECT_EQ (canvas::zoomOutStep (c.zoom), c.out) << c.zoom;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (std::isnan (canvas::zoomInStep (nan)));
    EXPECT_TRUE (std::isnan (canvas::zoomOutStep (nan)));
}

TEST (CanvasGeometry, FitAndLimits)
{
    EXPECT_FLOAT_EQ (canvas::fitZoom (1000.0f, 600.0f, 1200, 800), 0.7125f);

    // A large push right stops with the picture's left edge 45 pixels inside the right edge; a
    // large push left with its right edge 45 pixels inside the left edge.
    float delta = 5000.0f;
    EXPECT_EQ (canvas::scrollOffset (100.0f, delta, 1000, 1200, 0.5f), 955.0f);
    EXPECT_EQ (delta, 0.0f);
    delta = -5000.0f;
    EXPECT_EQ (canvas::scrollOffset (100.0f, delta, 1000, 1200, 0.5f), 45.0f - 600.0f);
    EXPECT_EQ (delta, 0.0f);
    delta = 10.0f;
    EXPECT_EQ (canvas::scrollOffset (100.0f, delta, 1000, 1200, 0.5f), 110.0f);
    EXPECT_EQ (delta, 10.0f);

    EXPECT_EQ (canvas::clampOffset (990.0f, 1000, 1200, 1.0f), 955.0f);
    EXPECT_EQ (canvas::clampOffset (-2000.0f, 1000, 1200, 1.0f), 45.0f - 1200.0f);
}

TEST (CanvasGeometry, PictureRectangleKeepsTheAspectRatio)
{
    // 1201 x 901 at zoom 0.5: sw = 599, sh = 449, a = 599 * 900 / 1200 = 449.
    EXPECT_EQ (canvas::pictureRectOnCanvas (1201, 901, 0.5f, 10.7f, 20.2f), SxBounds (10, 20, 609, 469));
    // A tall picture zoomed in: sw = 199, sh = 399, a = 199 * 199 / 99 = 400 > sh, so the height
    // leads: fw = 399 * 99 / 199 = 198.
    EXPECT_EQ (canvas::pictureRectOnCanvas (100, 200, 2.0f, 5.0f, 5.0f), SxBounds (5, 5, 203, 404));
    EXPECT_EQ (canvas::pictureRectOnCanvas (100, 1, 2.0f, 5.0f, 5.0f), SxBounds (5, 5, 104, 5));
}

TEST (CanvasGeometry, RepaintRectangleCoversTheUnclippedArea)
{
    const auto r = canvas::repaintRectForArea ({-10.0f, 5.5f, 20.0f, 30.2f}, 2.0f, 100.0f, 50.0f);
    // x = -10 * 2 + 100 = 80; x2 = 21 * 2 + 100 = 142; y = 5 * 2 + 50 = 60; y2 = 32 * 2 + 50 = 114.
    EXPECT_EQ (r, (canvas::CanvasRect{80, 60, 62, 54}));
}
