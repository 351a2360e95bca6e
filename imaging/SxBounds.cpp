/*
 * Joins and clips float rectangles, treating the empty value apart so that its 50000 edges do not
 * enter the arithmetic.
 */
#include "imaging/SxBounds.h"

#include <algorithm>
#include <cmath>

SxBounds unionOfBounds (const SxBounds& a, const SxBounds& b)
{
    if (a.isEmptyValue())
        return b;
    if (b.isEmptyValue())
        return a;
    return {std::min (a.left, b.left), std::min (a.top, b.top), std::max (a.right, b.right),
            std::max (a.bottom, b.bottom)};
}

void clipRectToBounds (SxBounds& rect, const SxBounds& bounds)
{
    if (rect.isEmptyValue() || rect.isAllZero())
    {
        rect = bounds;
        return;
    }
    // Clamping each edge on both sides collapses a rectangle lying outside onto the nearest edge:
    // 120 to 150 within 0 to 99 becomes 99 to 99.
    rect.left = std::min (std::max (rect.left, bounds.left), bounds.right);
    rect.right = std::max (std::min (rect.right, bounds.right), bounds.left);
    rect.top = std::min (std::max (rect.top, bounds.top), bounds.bottom);
    rect.bottom = std::max (std::min (rect.bottom, bounds.bottom), bounds.top);
}

bool isEmptyRect (const SxBounds& rect)
{
    return rect.isEmptyValue() || rect.isAllZero();
}
