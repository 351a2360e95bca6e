#include "imaging/SxBounds.h"
#include "model/SxTransform.h"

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

namespace
{
int truncated (float v)
{
    return static_cast<int> (std::clamp (v, -1.0e9f, 1.0e9f));
}
} // namespace

SxBounds quadBoundingBox (const SxTransform& transform)
{
    const SxPoint* c = transform.corners;
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite (c[k].x) || !std::isfinite (c[k].y))
            return SxBounds::empty();

    int minX = truncated (std::min (c[0].x, 50000.0f));
    int minY = truncated (std::min (c[0].y, 50000.0f));
    int maxX = truncated (std::max (c[0].x, 0.0f));
    int maxY = truncated (std::max (c[0].y, 0.0f));
    for (int k = 1; k < 4; ++k)
    {
        if (c[k].x < static_cast<float> (minX))
            minX = truncated (c[k].x);
        if (c[k].y < static_cast<float> (minY))
            minY = truncated (c[k].y);
        if (c[k].x > static_cast<float> (maxX))
            maxX = truncated (c[k].x);
        if (c[k].y > static_cast<float> (maxY))
            maxY = truncated (c[k].y);
    }
    return {static_cast<float> (minX), static_cast<float> (minY), static_cast<float> (maxX - 1),
            static_cast<float> (maxY - 1)};
}
