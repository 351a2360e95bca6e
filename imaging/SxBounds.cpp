#include "imaging/SxBounds.h"

#include <algorithm>
#include <cmath>

void clipRectToBounds (SxBounds& rect, const SxBounds& bounds)
{
    if (rect.isEmptyValue() || rect.isAllZero())
    {
        rect = bounds;
        return;
    }
    rect.left = std::min (std::max (rect.left, bounds.left), bounds.right);
    rect.right = std::max (std::min (rect.right, bounds.right), bounds.left);
    rect.top = std::min (std::max (rect.top, bounds.top), bounds.bottom);
    rect.bottom = std::max (std::min (rect.bottom, bounds.bottom), bounds.top);
}

bool isEmptyRect (const SxBounds& rect)
{
    return rect.isEmptyValue() || rect.isAllZero();
}
