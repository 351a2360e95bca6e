#include "model/SxSegment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
using Wide = __int128;

// Truncation towards zero, clamped so that every product below fits in 128 bits.
bool toInteger (float v, Wide& out)
{
    if (!std::isfinite (v))
        return false;
    constexpr double limit = 1099511627776.0; // 2^40
    out = static_cast<Wide> (static_cast<int64_t> (std::clamp (static_cast<double> (v), -limit, limit)));
    return true;
}

bool sameSigns (Wide a, Wide b)
{
    return (a < 0) == (b < 0);
}

// Division rounded to the nearest integer: |denom| / 2 is added or subtracted according to the
// sign of the numerator before the truncating division.
Wide roundedQuotient (Wide num, Wide denom)
{
    const Wide offset = denom < 0 ? -denom / 2 : denom / 2;
    return (num < 0 ? num - offset : num + offset) / denom;
}

float pointToSegment (const SxPoint& p, const SxPoint& a, const SxPoint& b)
{
    const float bx = b.x - a.x;
    const float by = b.y - a.y;
    const float lengthSquared = bx * bx + by * by;
    SxPoint nearest = a;
    if (!(a.x == b.x && a.y == b.y))
    {
        const float t = ((p.x - a.x) * bx + (p.y - a.y) * by) / lengthSquared;
        if (t > 1.0f)
            nearest = b;
        else if (t >= 0.0f)
            nearest = {a.x + t * bx, a.y + t * by};
    }
    return pointDistance (p, nearest);
}
} // namespace

bool intersectSegments (const SxSegment& a, const SxSegment& b, SxPoint& out)
{
    Wide x1, y1, x2, y2, x3, y3, x4, y4;
    if (!(toInteger (a.mPt1.x, x1) && toInteger (a.mPt1.y, y1) && toInteger (a.mPt2.x, x2) &&
          toInteger (a.mPt2.y, y2) && toInteger (b.mPt1.x, x3) && toInteger (b.mPt1.y, y3) &&
          toInteger (b.mPt2.x, x4) && toInteger (b.mPt2.y, y4)))
        return false;

    const Wide a1 = y2 - y1;
    const Wide b1 = x1 - x2;
    const Wide c1 = x2 * y1 - x1 * y2;
    const Wide r3 = a1 * x3 + b1 * y3 + c1;
    const Wide r4 = a1 * x4 + b1 * y4 + c1;
    if (r3 != 0 && r4 != 0 && sameSigns (r3, r4))
        return false;

    const Wide a2 = y4 - y3;
    const Wide b2 = x3 - x4;
    const Wide c2 = x4 * y3 - x3 * y4;
    const Wide r1 = a2 * x1 + b2 * y1 + c2;
    const Wide r2 = a2 * x2 + b2 * y2 + c2;
    if (r1 != 0 && r2 != 0 && sameSigns (r1, r2))
        return false;

    const Wide denom = a1 * b2 - a2 * b1;
    if (denom == 0)
        return false;

    out.x = static_cast<float> (roundedQuotient (b1 * c2 - b2 * c1, denom));
    out.y = static_cast<float> (roundedQuotient (a2 * c1 - a1 * c2, denom));
    return true;
}

float segmentDistance (const SxSegment& a, const SxSegment& b)
{
    SxPoint hit;
    if (intersectSegments (a, b, hit))
        return 0.0f;
    return std::min ({65535.0f, pointToSegment (a.mPt1, b.mPt1, b.mPt2),
                      pointToSegment (a.mPt2, b.mPt1, b.mPt2), pointToSegment (b.mPt1, a.mPt1, a.mPt2),
                      pointToSegment (b.mPt2, a.mPt1, a.mPt2)});
}
