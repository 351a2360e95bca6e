/*
 * Converts between image pixels and canvas pixels by one rule: canvas position = image position *
 * zoom + offset. The functions keep no state and work from their arguments alone. Offsets are
 * handled one axis at a time, so a caller runs them once for x and once for y, while the fit zoom
 * and the rectangles take both axes together.
 */
#include "frame/CanvasGeometry.h"

#include "imaging/kernels/KernelMath.h"

#include <cmath>
#include <cstdint>

namespace canvas
{
float zoomInStep (float zoom)
{
    // NaN compares false with every step, so without this test it would come out as 8.
    if (std::isnan (zoom))
        return zoom;
    static constexpr float ladder[] = {0.125f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 4.0f, 8.0f};
    for (float step : ladder)
        if (zoom < step)
            return step;
    return 8.0f;
}

float zoomOutStep (float zoom)
{
    if (std::isnan (zoom))
        return zoom;
    static constexpr float ladder[] = {16.0f, 8.0f, 4.0f, 2.0f, 1.0f, 0.75f, 0.5f, 0.25f};
    for (float step : ladder)
        if (zoom > step)
            return step;
    // A zoom of 1/8 or below ends here, so 0.1 is raised to 0.125.
    return 0.125f;
}

float offsetForZoom (float offset, float canvasSize, float oldZoom, float newZoom)
{
    const float half = canvasSize * 0.5f;
    // The picture's edge measured from the canvas centre in image pixels; oldZoom must not be 0.
    // Canvas 800, offset 100, zoom 1 to 2: centre is -300 and the new offset -200.
    const float centre = (offset - half) / oldZoom;
    return half + centre * newZoom;
}

float clampOffset (float offset, int canvasSize, int imageSize, float zoom)
{
    const int limit = canvasSize - kKeepVisible;
    if (offset >= static_cast<float> (limit))
        offset = static_cast<float> (limit);
    const float extent = static_cast<float> (imageSize) * zoom;
    // Tests the offset the first limit may have lowered, so this side wins when both cannot hold.
    if (offset + extent <= static_cast<float> (kKeepVisible))
        offset = static_cast<float> (kKeepVisible) - extent;
    return offset;
}

float scrollOffset (float offset, float& delta, int canvasSize, int imageSize, float zoom)
{
    const int limit = canvasSize - kKeepVisible;
    if (offset + delta >= static_cast<float> (limit))
    {
        // Cleared before the second test and the return, so the step is not added to the limit.
        delta = 0.0f;
        offset = static_cast<float> (limit);
    }
    const float extent = static_cast<float> (imageSize) * zoom;
    if (offset + delta + extent <= static_cast<float> (kKeepVisible))
    {
        delta = 0.0f;
        offset = static_cast<float> (kKeepVisible) - extent;
    }
    return offset + delta;
}

float fitZoom (float canvasWidth, float canvasHeight, int imageWidth, int imageHeight)
{
    const float byWidth = canvasWidth * 0.95f / static_cast<float> (imageWidth);
    const float byHeight = canvasHeight * 0.95f / static_cast<float> (imageHeight);
    return byWidth < byHeight ? byWidth : byHeight;
}

SxBounds pictureRectOnCanvas (int w, int h, float zoom, float offsetX, float offsetY)
{
    const int64_t ox = sx::truncToInt (offsetX);
    const int64_t oy = sx::truncToInt (offsetY);
    auto rect = [] (int64_t l, int64_t t, int64_t r, int64_t b)
    {
        return SxBounds (static_cast<float> (l), static_cast<float> (t), static_cast<float> (r),
                         static_cast<float> (b));
    };
    // A side of one pixel would make a divisor below 0, so the size is returned unscaled.
    if (sx::truncToInt (static_cast<float> (w - 1)) == 0 || sx::truncToInt (static_cast<float> (h - 1)) == 0)
        return rect (ox, oy, ox + w - 1, oy + h - 1);

    const int64_t sw = static_cast<int64_t> (sx::truncToInt (static_cast<float> (w) * zoom)) - 1;
    const int64_t sh = static_cast<int64_t> (sx::truncToInt (static_cast<float> (h) * zoom)) - 1;
    const int64_t a = sw * (h - 1) / (w - 1);
    int64_t fw = sw, fh = a;
    // Too tall at full width, so the height decides. 50 x 100 at zoom 8: sw 399, sh 799, a 806,
    // hence fw 395 and dx 2.
    if (a > sh)
    {
        fw = sh * (w - 1) / (h - 1);
        fh = sh;
    }
    const int64_t dx = (sw - fw) / 2;
    const int64_t dy = (sh - fh) / 2;
    return rect (ox + dx, oy + dy, ox + dx + fw, oy + dy + fh);
}

CanvasRect repaintRectForArea (const SxBounds& area, float zoom, float offsetX, float offsetY)
{
    const float x = std::floor (area.left) * zoom + offsetX;
    const float y = std::floor (area.top) * zoom + offsetY;
    // The right edge is inclusive, hence the + 1: pixels 10 to 19 at zoom 2 and offset 5 run from
    // 25 to 45.
    const float x2 = std::ceil (area.right + 1.0f) * zoom + offsetX;
    const float y2 = std::ceil (area.bottom + 1.0f) * zoom + offsetY;
    return {sx::truncToInt (x), sx::truncToInt (y), sx::truncToInt (std::ceil (x2) - x),
            sx::truncToInt (std::ceil (y2) - y)};
}
} // namespace canvas
