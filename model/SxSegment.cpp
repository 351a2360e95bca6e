/*
 * Intersects and measures line segments and stores them in property sets. The intersection runs on
 * whole numbers held in 128 bits: each segment becomes a line, two side tests rule out a miss, and
 * the lines are then solved for their common point. The distance asks for an intersection first
 * and falls back to float end-point distances.
 */
#include "model/SxSegment.h"
#include "imaging/SxPropertySet.h"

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
    // A line's a and b then stay within 2^41 and c within 2^81, so a product such as b * c in
    // intersectSegments stays within 2^122.
    constexpr double limit = 1099511627776.0; // 2^40
    out = static_cast<Wide> (static_cast<int64_t> (std::clamp (static_cast<double> (v), -limit, limit)));
    return true;
}

struct IntPoint
{
    Wide x = 0, y = 0;
};

bool toInteger (const SxPoint& p, IntPoint& out)
{
    return toInteger (p.x, out.x) && toInteger (p.y, out.y);
}

// The line a x + b y + c = 0 through two points.
struct Line
{
    Wide a, b, c;
};

Line lineThrough (const IntPoint& p, const IntPoint& q)
{
    return {q.y - p.y, p.x - q.x, q.x * p.y - p.x * q.y};
}

// Both points give non-zero values of the same sign: they lie strictly on one side of the line.
bool strictlyOnOneSide (const Line& l, const IntPoint& p, const IntPoint& q)
{
    const Wide r1 = l.a * p.x + l.b * p.y + l.c;
    const Wide r2 = l.a * q.x + l.b * q.y + l.c;
    return r1 != 0 && r2 != 0 && (r1 < 0) == (r2 < 0);
}

// Division rounded to the nearest integer: |denom| / 2 is added or subtracted according to the
// sign of the numerator before the truncating division.
Wide roundedQuotient (Wide num, Wide denom)
{
    // Halves go away from zero: -7 / 2 has offset 1 and gives -8 / 2 = -4.
    const Wide offset = denom < 0 ? -denom / 2 : denom / 2;
    return (num < 0 ? num - offset : num + offset) / denom;
}

float pointToSegment (const SxPoint& p, const SxPoint& a, const SxPoint& b)
{
    const float bx = b.x - a.x;
    const float by = b.y - a.y;
    const float lengthSquared = bx * bx + by * by;
    SxPoint nearest = a;
    // A segment without length would divide 0 by 0, so its point a is taken as the nearest. t
    // below 0 also leaves a, and t above 1 takes b.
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
    IntPoint p1, p2, p3, p4;
    if (!(toInteger (a.mPt1, p1) && toInteger (a.mPt2, p2) && toInteger (b.mPt1, p3) &&
          toInteger (b.mPt2, p4)))
        return false;

    const Line l1 = lineThrough (p1, p2);
    if (strictlyOnOneSide (l1, p3, p4))
        return false;
    const Line l2 = lineThrough (p3, p4);
    if (strictlyOnOneSide (l2, p1, p2))
        return false;

    // Cramer's rule on both lines: (0,0)-(10,10) and (0,10)-(10,0) give denom -200 and numerators
    // -1000, so out is (5, 5). Parallel and collinear lines give 0.
    const Wide denom = l1.a * l2.b - l2.a * l1.b;
    if (denom == 0)
        return false;

    out.x = static_cast<float> (roundedQuotient (l1.b * l2.c - l2.b * l1.c, denom));
    out.y = static_cast<float> (roundedQuotient (l2.a * l1.c - l1.a * l2.c, denom));
    return true;
}

float segmentDistance (const SxSegment& a, const SxSegment& b)
{
    SxPoint hit;
    if (intersectSegments (a, b, hit))
        return 0.0f;
    // Overlapping collinear segments also get here; an end point lying on the other segment then
    // brings the distance to about 0.
    return std::min ({65535.0f, pointToSegment (a.mPt1, b.mPt1, b.mPt2),
                      pointToSegment (a.mPt2, b.mPt1, b.mPt2), pointToSegment (b.mPt1, a.mPt1, a.mPt2),
                      pointToSegment (b.mPt2, a.mPt1, a.mPt2)});
}

void SxSegment::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet stored;
    stored.setFloat ("mPt1.x", mPt1.x);
    stored.setFloat ("mPt1.y", mPt1.y);
    stored.setFloat ("mPt2.x", mPt2.x);
    stored.setFloat ("mPt2.y", mPt2.y);
    const std::unique_ptr<juce::XmlElement> xml = stored.createXml();
    set.setValue (key, xml.get());
}

void SxSegment::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    const std::unique_ptr<juce::XmlElement> xml = set.getXmlValue (key);
    if (xml == nullptr)
        return;
    SxPropertySet stored;
    stored.restoreFromXml (*xml);
    // Only x and y are stored, so the two-float constructor sets weight back to 1 and the extra
    // floats to 0.
    mPt1 = {stored.getFloatValue ("mPt1.x", 0.0f), stored.getFloatValue ("mPt1.y", 0.0f)};
    mPt2 = {stored.getFloatValue ("mPt2.x", 0.0f), stored.getFloatValue ("mPt2.y", 0.0f)};
}
