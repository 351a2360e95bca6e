/*
 * Combines, clips and tests rectangles, and measures a transform's four-cornered quad against
 * them. The quad functions read the corners the transform already holds and do not update it. Both
 * turn away corners that are not finite before any arithmetic, since NaN fails every ordered
 * comparison and would go unnoticed in the minimum and maximum steps.
 */
#include "model/SxBounds.h"
#include "model/SxTransform.h"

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
    // A rectangle wholly outside collapses onto the nearest edge: 150 to 200 clipped to 0 to 99
    // gives left = right = 99, which is still one pixel column under inclusive edges.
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
    // The clamp keeps the conversion to int defined for huge values, but NaN passes through it, so
    // callers must rule that out first.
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
    // Corners reaching from x = 10.7 to 60.9 give left 10 and right 60 - 1 = 59, because the right
    // edge is inclusive.
    return {static_cast<float> (minX), static_cast<float> (minY), static_cast<float> (maxX - 1),
            static_cast<float> (maxY - 1)};
}

bool quadIntersectsRect (const SxTransform& transform, const SxBounds& rect)
{
    const SxPoint* c = transform.corners;
    const SxPoint box[4] = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom},
                            {rect.left, rect.bottom}};
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite (c[k].x) || !std::isfinite (c[k].y))
            return false;
    // Separating axes: the rectangle's two and the quad's four edge normals (corners go round
    // 0, 2, 3, 1).
    const auto separated = [&] (float nx, float ny)
    {
        float qMin = INFINITY, qMax = -INFINITY, rMin = INFINITY, rMax = -INFINITY;
        for (int k = 0; k < 4; ++k)
        {
            const float q = c[k].x * nx + c[k].y * ny, r = box[k].x * nx + box[k].y * ny;
            qMin = std::min (qMin, q);
            qMax = std::max (qMax, q);
            rMin = std::min (rMin, r);
            rMax = std::max (rMax, r);
        }
        // Strict comparisons leave shapes that merely touch unseparated. The axis need not have
        // unit length, as both projections are scaled alike.
        return qMax < rMin || rMax < qMin;
    };
    if (separated (1.0f, 0.0f) || separated (0.0f, 1.0f))
        return false;
    static constexpr int ring[5] = {0, 2, 3, 1, 0};
    for (int k = 0; k < 4; ++k)
    {
        const SxPoint& a = c[ring[k]];
        const SxPoint& b = c[ring[k + 1]];
        // (b.y - a.y, a.x - b.x) is the edge turned by a right angle. An edge of zero length gives
        // (0, 0), where every projection is 0 and nothing is separated, so it cannot cause a false
        // answer.
        if (separated (b.y - a.y, a.x - b.x))
            return false;
    }
    return true;
}
