#pragma once
// Integer pixel ranges of an inclusive float rectangle, as the area operations walk them.
//
// Rows run from trunc(top) while the row number, as a float, is at most bottom; columns likewise
// from trunc(left) to right. The range is intersected with [0, limitX) x [0, limitY): for the
// areas callers are expected to pass (inside the images) this changes nothing, and an area
// reaching outside can never address memory outside the images.
#include "imaging/SxBounds.h"

#include <algorithm>
#include <cmath>

struct PixelArea
{
    int x0 = 0, y0 = 0; // first column and row
    int x1 = 0, y1 = 0; // one past the last column and row

    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return isEmpty() ? 0 : x1 - x0; }
};

// trunc() of a float into the int range; NaN gives 0.
inline int truncToInt (float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int> (v);
}

// The columns c >= first with float (c) <= last, limited to [0, limit).
inline void pixelSpan (float first, float last, int limit, int& begin, int& end)
{
    begin = std::max (truncToInt (first), 0);
    // For |c| < 2^24 float (c) <= last exactly when c <= floor (last).
    const float lastWhole = std::floor (last);
    end = lastWhole < 0.0f ? 0 : std::min (truncToInt (lastWhole), limit - 1) + 1;
    end = std::min (end, limit);
    if (end < begin)
        end = begin;
}

inline PixelArea pixelAreaOf (const SxBounds& r, int limitX, int limitY)
{
    PixelArea a;
    pixelSpan (r.left, r.right, limitX, a.x0, a.x1);
    pixelSpan (r.top, r.bottom, limitY, a.y0, a.y1);
    return a;
}

// The whole-image rectangle with inclusive edges.
inline SxBounds imageBounds (int width, int height)
{
    return {0.0f, 0.0f, static_cast<float> (width - 1), static_cast<float> (height - 1)};
}
