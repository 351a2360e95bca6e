#pragma once
// A float rectangle with inclusive pixel edges: a region of width w and height h is
// (0, 0, w - 1, h - 1). The empty value is left = top = 50000, right = bottom = -50000.

struct SxBounds
{
    float left = 50000.0f;
    float top = 50000.0f;
    float right = -50000.0f;
    float bottom = -50000.0f;

    SxBounds() = default;
    SxBounds (float l, float t, float r, float b) : left (l), top (t), right (r), bottom (b) {}

    static SxBounds empty() { return {}; }
    bool isEmptyValue() const
    {
        return left == 50000.0f && top == 50000.0f && right == -50000.0f && bottom == -50000.0f;
    }
    bool isAllZero() const { return left == 0.0f && top == 0.0f && right == 0.0f && bottom == 0.0f; }

    bool operator== (const SxBounds&) const = default;
};

class SxTransform;

// True for the empty value and for the all-zero rectangle.
bool isEmptyRect (const SxBounds& rect);

// Integer pixel bounds of the transform's four corners (as of its last update): each corner
// coordinate is truncated towards zero; the minimum starts from min(corner 0, 50000), the maximum
// from max(corner 0, 0); the result is (min.x, min.y, max.x - 1, max.y - 1). So an object lying
// entirely at negative coordinates gives right = bottom = -1. Corners that are not finite give the
// empty value; coordinates beyond +-1e9 are clamped before the integer conversion.
SxBounds quadBoundingBox (const SxTransform& transform);

// Whether the transform's quad (as of its last update) and the rectangle overlap; edges touching
// count. False for corners that are not finite.
bool quadIntersectsRect (const SxTransform& transform, const SxBounds& rect);

// The smallest rectangle holding both; the empty value stands for nothing.
SxBounds unionOfBounds (const SxBounds& a, const SxBounds& b);

// Clips rect into bounds in place. The empty value and a rectangle of four zeros become the
// bounds; otherwise each edge is clamped into the bounds, left/right then top/bottom.
void clipRectToBounds (SxBounds& rect, const SxBounds& bounds);
