/*
 * Turns a centre, size and orientation into corners and an inverse mapping, and edits, carries and
 * tests the resulting rectangle. update() is the hub: mapPoint, the handle positions and the two
 * quad tests read the corners it wrote, and hitTest goes through the mapping it wrote. fitInto and
 * handleGeometry change only centre and size, so update() has to follow before those readers see
 * the change, whereas setFromMappedQuad calls it itself.
 */
#include "model/SxTransform.h"
#include "model/SxSegment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
// A corner takes x, y from the sums and weight plus the two floats after it from the centre; the
// last float is 0 except on corner 2, which copies the centre's.
SxPoint cornerFrom (const SxPoint& center, float x, float y, bool copyLast)
{
    return {x, y, center.weight, center.extra1, center.extra2, copyLast ? center.extra3 : 0.0f};
}

// right and down are the object's own axes on a board whose y grows downwards: orientation 0 gives
// (1, 0) and (0, 1), and a quarter turn gives right = (0, -1), up the screen.
void unitDirections (double orientation, SxPoint& right, SxPoint& down)
{
    const auto s = static_cast<float> (std::sin (orientation));
    const auto c = static_cast<float> (std::cos (orientation));
    right = {c, -s};
    down = {s, c};
}

float dot (float ax, float ay, const SxPoint& b)
{
    return ax * b.x + ay * b.y;
}

// The fields update() derives from the centre, orientation and scale; floats only, compared byte
// for byte (so a NaN that update() made again counts as the same).
struct DerivedGeometry
{
    SxPoint corners[4];
    SxPoint mapOrigin;
    float invEdgeLength, edgeUnit[2], shear, perspU, perspV, invCross;
};
static_assert (sizeof (DerivedGeometry) == 37 * sizeof (float), "no padding between the fields");

DerivedGeometry derivedOf (const SxTransform& t)
{
    DerivedGeometry d;
    std::copy (std::begin (t.corners), std::end (t.corners), std::begin (d.corners));
    d.mapOrigin = t.mapOrigin;
    d.invEdgeLength = t.invEdgeLength;
    d.edgeUnit[0] = t.edgeUnit[0];
    d.edgeUnit[1] = t.edgeUnit[1];
    d.shear = t.shear;
    d.perspU = t.perspU;
    d.perspV = t.perspV;
    d.invCross = t.invCross;
    return d;
}
} // namespace

void SxTransform::update()
{
    const auto s = static_cast<float> (std::sin (orientation));
    const auto c = static_cast<float> (std::cos (orientation));
    // (ux, uy) is half the height towards the top edge and (rx, ry) half the width towards the
    // right one. With centre (50, 50), size 100 x 60 and orientation 0 they are (0, -30) and (50,
    // 0), so corner 0 is (0, 20) and corner 3 is (100, 80).
    const float ux = -s * scale.y / 2.0f;
    const float uy = -c * scale.y / 2.0f;
    const float rx = c * scale.x / 2.0f;
    const float ry = -s * scale.x / 2.0f;

    DerivedGeometry d;
    d.corners[0] = cornerFrom (center, center.x + ux - rx, center.y + uy - ry, false);
    d.corners[1] = cornerFrom (center, center.x - ux - rx, center.y - uy - ry, false);
    d.corners[2] = cornerFrom (center, center.x + ux + rx, center.y + uy + ry, true);
    d.corners[3] = cornerFrom (center, center.x - ux + rx, center.y - uy + ry, false);

    const float ex = d.corners[2].x - d.corners[0].x;
    const float ey = d.corners[2].y - d.corners[0].y;
    const float lx = d.corners[1].x - d.corners[0].x;
    const float ly = d.corners[1].y - d.corners[0].y;
    const float dx = d.corners[3].x - d.corners[0].x;
    const float dy = d.corners[3].y - d.corners[0].y;

    d.mapOrigin = d.corners[0];
    const float length = std::sqrt (ex * ex + ey * ey);
    d.invEdgeLength = 1.0f / length;
    d.edgeUnit[0] = ex / length;
    d.edgeUnit[1] = ey / length;

    const float dotL = lx * d.edgeUnit[0] + ly * d.edgeUnit[1];
    const float dotD = dx * d.edgeUnit[0] + dy * d.edgeUnit[1];
    const float crossL = d.edgeUnit[0] * ly - d.edgeUnit[1] * lx;
    const float crossD = d.edgeUnit[0] * dy - d.edgeUnit[1] * dx;

    d.shear = -(dotL * d.invEdgeLength);
    // f is 1 for a parallelogram, where both perspective terms come to 0 apart from rounding: an
    // unrotated rectangle gives perspU = (1 - 0 - 1) / 1.
    const float f = crossD / crossL;
    d.perspU = (dotD * d.invEdgeLength - dotL * d.invEdgeLength * f - 1.0f) / f;
    d.perspV = f - 1.0f;
    d.invCross = 1.0f / crossL;

    // Geometry that is current is only read (see the header).
    const DerivedGeometry now = derivedOf (*this);
    if (std::memcmp (&d, &now, sizeof d) == 0)
        return;
    std::copy (std::begin (d.corners), std::end (d.corners), std::begin (corners));
    mapOrigin = d.mapOrigin;
    invEdgeLength = d.invEdgeLength;
    edgeUnit[0] = d.edgeUnit[0];
    edgeUnit[1] = d.edgeUnit[1];
    shear = d.shear;
    perspU = d.perspU;
    perspV = d.perspV;
    invCross = d.invCross;
}

void SxTransform::fitInto (const SxPoint& newSize, const SxPoint& oldSize, SxScaleFit mode)
{
    // The centring offset belongs to positions only. Going from 100 x 100 to 400 x 200, a centre
    // of (50, 50) becomes (200, 100), while a 10 x 10 size becomes 20 x 20 and not 120 x 20.
    scaleToFit (center, newSize, oldSize, mode);
    scaleToFit (scale, newSize, oldSize, mode == SxScaleFit::fitCentred ? SxScaleFit::fit : mode);
}

void SxTransform::mapPoint (float& u, float& v) const
{
    const SxPoint* c = corners;
    // v walks down the left and right edges, then u crosses between the two points found. t keeps
    // the old u, which is overwritten before v is worked out.
    const float leftX = c[0].x + (c[1].x - c[0].x) * v;
    const float leftY = c[0].y + (c[1].y - c[0].y) * v;
    const float rightX = c[2].x + (c[3].x - c[2].x) * v;
    const float rightY = c[2].y + (c[3].y - c[2].y) * v;
    const float t = u;
    u = leftX + (rightX - leftX) * t;
    v = leftY + (rightY - leftY) * t;
}

void SxTransform::setFromMappedQuad (const SxTransform& target, const SxTransform& source)
{
    // target must be another object: its mapPoint reads all four of its corners, while this loop
    // overwrites ours one at a time.
    for (auto& corner : corners)
    {
        source.unmapPoint (corner.x, corner.y);
        target.mapPoint (corner.x, corner.y);
    }

    const SxPoint* c = corners;
    // Height is the gap between the bottom and top edges, width the gap between the left and right
    // ones; edges that meet give 0.
    scale.y = segmentDistance ({c[1], c[3]}, {c[0], c[2]});
    scale.x = segmentDistance ({c[1], c[0]}, {c[3], c[2]});
    scale = {scale.x, scale.y};
    center = {(c[0].x + c[3].x) / 2.0f, (c[0].y + c[3].y) / 2.0f};

    // Top midpoint to centre is the down direction (sin, cos), so atan2 takes x first. A wider
    // object uses the longer line from its left midpoint, which rounding turns less; that
    // direction is (cos, -sin), a quarter turn ahead, hence the subtraction.
    const SxPoint top = midPoint (c[0], c[2]);
    orientation = std::atan2 (center.x - top.x, center.y - top.y);
    if (scale.y < scale.x)
    {
        const SxPoint left = midPoint (c[1], c[0]);
        orientation = std::atan2 (center.x - left.x, center.y - left.y) - 1.5707964f;
    }
    // The qualified call skips overrides. It also replaces the mapped corners with those of a true
    // rectangle of this centre, size and orientation.
    SxTransform::update();
}

void SxTransform::getHandlePosition (SxPoint& out, int index) const
{
    static constexpr int edgeEnds[4][2] = {{0, 2}, {1, 3}, {0, 1}, {2, 3}};
    if (index >= 0 && index < 4)
        out = corners[index];
    else if (index >= 4 && index < 8)
        out = midPoint (corners[edgeEnds[index - 4][0]], corners[edgeEnds[index - 4][1]]);
}

void SxTransform::handleGeometry (int handle, const SxPoint& pointer, bool proportional,
                                  const SxPoint& minimumSize)
{
    SxPoint right, down;
    unitDirections (orientation, right, down);
    const float oldW = scale.x;
    const float oldH = scale.y;

    if (handle >= 0 && handle < 4)
    {
        static constexpr int opposite[4] = {3, 2, 1, 0};
        // The anchor comes from the derived corners, so they have to be current here; edge handles
        // work from centre and size instead.
        const SxPoint& anchor = corners[opposite[handle]];
        const float sx = handle < 2 ? -1.0f : 1.0f;
        const float sy = (handle == 0 || handle == 2) ? -1.0f : 1.0f;
        const float px = pointer.x - anchor.x;
        const float py = pointer.y - anchor.y;
        float w = std::max (sx * dot (px, py, right), minimumSize.x);
        float h = std::max (sy * dot (px, py, down), minimumSize.y);
        if (proportional)
        {
            const float aspect = oldW / oldH;
            // The side too short for the aspect is lengthened, so a positive minimum still holds:
            // from 100 x 50, a drag to 120 x 80 becomes 160 x 80.
            if (std::fabs (w) <= std::fabs (aspect * h))
                w = std::copysign (std::fabs (aspect * h), w);
            else
                h = std::copysign (std::fabs (w / aspect), h);
        }
        const float dw = w - oldW;
        const float dh = h - oldH;
        scale.x = w;
        scale.y = h;
        // Half of each change goes to the centre, which leaves the anchor corner in place: handle
        // 3 widened from 100 to 120 moves the centre 10 along right.
        center.x += (sx * dw * right.x + sy * dh * down.x) / 2.0f;
        center.y += (sx * dw * right.y + sy * dh * down.y) / 2.0f;
        return;
    }
    if (handle < 4 || handle > 7)
        return;

    // Edge handles: the axis the handle moves along, pointing towards the dragged side.
    const bool vertical = handle == 4 || handle == 5;
    const float sign = (handle == 4 || handle == 6) ? -1.0f : 1.0f;
    const SxPoint axis = vertical ? down : right;
    const float old = vertical ? oldH : oldW;
    const float minimum = vertical ? minimumSize.y : minimumSize.x;
    const float anchorX = center.x - sign * axis.x * old / 2.0f;
    const float anchorY = center.y - sign * axis.y * old / 2.0f;
    const float value = std::max (sign * dot (pointer.x - anchorX, pointer.y - anchorY, axis), minimum);

    float& dimension = vertical ? scale.y : scale.x;
    if (proportional)
    {
        dimension = 2.0f * value - old;
        return;
    }
    dimension = value;
    center.x += sign * axis.x * (value - old) / 2.0f;
    center.y += sign * axis.y * (value - old) / 2.0f;
}

float SxTransform::hitTest (const SxPoint& point) const
{
    float u = point.x;
    float v = point.y;
    unmapPoint (u, v);
    // The upper limits are exclusive. If both coordinates are NaN this is false and outside()
    // returns 0 for each, so the weight is 1 and the result 0.
    const bool inside = u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f;
    auto outside = [] (float t, float size)
    {
        float d = 0.0f;
        // Overshoot in the unit square times size gives pixels: u = 1.005 on a width of 100 is 0.5
        // outside, a factor of 0.5.
        if (t > 1.0f)
            d = (t - 1.0f) * size;
        else if (t < 0.0f)
            d = -t * size;
        return std::min (d, 1.0f);
    };
    const float weight = (1.0f - outside (u, scale.x)) * (1.0f - outside (v, scale.y));
    if (weight >= 1.0f)
        return inside ? 1.0f : 0.0f;
    return weight;
}

void scaleToFit (SxPoint& point, const SxPoint& newSize, const SxPoint& oldSize, SxScaleFit mode)
{
    // oldSize must have no zero side, or the modes that use these ratios get infinity or NaN.
    const float rx = newSize.x / oldSize.x;
    const float ry = newSize.y / oldSize.y;
    switch (mode)
    {
    case SxScaleFit::stretch:
        point.x *= rx;
        point.y *= ry;
        break;
    case SxScaleFit::fill:
    case SxScaleFit::fit:
    {
        const float f = mode == SxScaleFit::fill ? std::max (rx, ry) : std::min (rx, ry);
        point.x *= f;
        point.y *= f;
        break;
    }
    case SxScaleFit::fitCentred:
    {
        const float f = std::min (rx, ry);
        // From 100 x 100 to 400 x 200, f is 2 and the leftover width of 200 is split, so (0, 0)
        // lands on (100, 0).
        point.x = point.x * f + (newSize.x - f * oldSize.x) / 2.0f;
        point.y = point.y * f + (newSize.y - f * oldSize.y) / 2.0f;
        break;
    }
    default:
        break;
    }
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
        // Corners are compared with the already truncated extremes: x from 10.6 to 110.6 gives
        // minX 10, maxX 110 and a right bound of 109.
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
        return qMax < rMin || rMax < qMin;
    };
    if (separated (1.0f, 0.0f) || separated (0.0f, 1.0f))
        return false;
    // Index order would take the diagonal from 1 to 2 for an edge.
    static constexpr int ring[5] = {0, 2, 3, 1, 0};
    for (int k = 0; k < 4; ++k)
    {
        const SxPoint& a = c[ring[k]];
        const SxPoint& b = c[ring[k + 1]];
        // (dy, -dx) is perpendicular to the edge; its length and sign do not matter, as both
        // shapes are projected onto it. An edge without length gives (0, 0), which separates
        // nothing.
        if (separated (b.y - a.y, a.x - b.x))
            return false;
    }
    return true;
}
