#pragma once
// SxTransform: where an object sits on the board. Primary fields are center, orientation and
// scale (width, height in pixels); update() derives the four corners and the coefficients of the
// inverse mapping from the board into the object's unit square. Derived fields are stale after
// fitInto, handleGeometry or direct writes until the owner calls update().
//
// Corners: 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right (of the unrotated object).
// Unit square: corner 0 = (0, 0), 2 = (1, 0), 1 = (0, 1), 3 = (1, 1).
// A positive orientation (radians) turns the object counter-clockwise on screen.
#include "imaging/SxBounds.h"
#include "model/SxPoint.h"

// How scaleToFit carries a point from one frame into another of a different size.
enum class SxScaleFit : int
{
    none = 0,       // unchanged
    stretch = 1,    // each axis by its own ratio
    fill = 2,       // both axes by the larger ratio
    fit = 3,        // both axes by the smaller ratio
    fitCentred = 4, // as fit, positions then centred in the new frame
};

class SxTransform
{
public:
    SxTransform() = default;
    SxTransform (const SxTransform&) = default;
    SxTransform& operator= (const SxTransform&) = default;
    virtual ~SxTransform() = default;

    // Recomputes the corners and the inverse mapping from center, orientation and scale. A zero
    // size gives infinities/NaN in the derived fields (hit tests then fail). Derived fields that
    // are current are not written: a render pass updates the objects it draws while the message
    // thread may read their corners, which is safe as long as every change of the centre, size or
    // orientation is followed by update() before the pass can see it.
    virtual void update();

    // Rescales center and scale from a frame of oldSize into one of newSize with scaleToFit;
    // fitCentred centres the center but scales the size as fit. Does not call update().
    virtual void fitInto (const SxPoint& newSize, const SxPoint& oldSize, SxScaleFit mode);

    // Board point to unit-square coordinates, in place. Inline: render passes call it per pixel.
    void unmapPoint (float& x, float& y) const
    {
        unmapAffine (x, y);
        const float uDen = y * perspU + 1.0f;
        const float vDen = x * perspV + 1.0f;
        const float vRaw = y;
        y = static_cast<float> (static_cast<double> (vRaw) / static_cast<double> (vDen));
        x = static_cast<float> (static_cast<double> (x) / static_cast<double> (uDen));
    }
    // The first, affine part of unmapPoint; with perspU and perspV both 0 it is all of it.
    void unmapAffine (float& x, float& y) const
    {
        const float dx = x - mapOrigin.x;
        const float dy = y - mapOrigin.y;
        const float uRaw = (dx * edgeUnit[0] + dy * edgeUnit[1]) * invEdgeLength;
        const float vRaw = (dy * edgeUnit[0] - edgeUnit[1] * dx) * invCross;
        x = uRaw + vRaw * shear;
        y = vRaw;
    }
    // Unit-square coordinates to a board point (bilinear over the corners), in place.
    void mapPoint (float& u, float& v) const;

    // Carries this transform from the frame described by source into the frame of target and
    // calls update(). Both must be up to date.
    void setFromMappedQuad (const SxTransform& target, const SxTransform& source);

    // Corner 0..3 (all six floats) or the midpoint of the top (4), bottom (5), left (6) or right (7)
    // edge. Other indices leave out unchanged.
    void getHandlePosition (SxPoint& out, int index) const;

    // Resizes by dragging handle (numbered as getHandlePosition) to pointer; the opposite corner or
    // edge stays put. Sizes never fall below minimumSize. Does not call update().
    void handleGeometry (int handle, const SxPoint& pointer, bool proportional, const SxPoint& minimumSize);

    // 0 for a miss; otherwise 1 inside the object and a weight falling from 1 to 0 over the
    // one-pixel soft edge outside it. Points on the right or bottom edge miss.
    float hitTest (const SxPoint& point) const;

    SxPoint center;
    double orientation = 0.0;
    SxPoint scale{100.0f, 100.0f};
    SxPoint corners[4];
    float shear = 0.0f;
    float perspU = 0.0f;
    float perspV = 0.0f;
    SxPoint mapOrigin{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float invEdgeLength = 0.0f;
    float edgeUnit[2] = {0.0f, 0.0f};
    float invCross = 0.0f;
};

// Rescales point (a position or a size) in place from a frame of oldSize to one of newSize.
// rx = newSize.x / oldSize.x, ry = newSize.y / oldSize.y. stretch: x *= rx, y *= ry; fill: both
// *= max; fit: both *= min; fitCentred: p = p * f + (newSize - f * oldSize) / 2 with f = min.
// none (and any unnamed value) leaves the point unchanged.
void scaleToFit (SxPoint& point, const SxPoint& newSize, const SxPoint& oldSize, SxScaleFit mode);

// Integer pixel bounds of the transform's four corners (as of its last update): each corner
// coordinate is truncated towards zero; the minimum starts from min(corner 0, 50000), the maximum
// from max(corner 0, 0); the result is (min.x, min.y, max.x - 1, max.y - 1). So an object lying
// entirely at negative coordinates gives right = bottom = -1. Corners that are not finite give the
// empty value; coordinates beyond +-1e9 are clamped before the integer conversion.
SxBounds quadBoundingBox (const SxTransform& transform);

// Whether the transform's quad (as of its last update) and the rectangle overlap; edges touching
// count. False for corners that are not finite.
bool quadIntersectsRect (const SxTransform& transform, const SxBounds& rect);
