#pragma once
// The arithmetic of the crop view, apart from its component so it can be checked headless.
//
// Works in view coordinates. pictureRect is where the picture lies in the view, cropRect the
// selection; both are SxBounds with inclusive edges, and an extent is always the integer part of
// right - left + 1. Proportions are four floats (left, top, right, bottom) of the picture, 0 to 1.
#include "imaging/SxBounds.h"

#include <array>

namespace sx::crop
{
enum class AspectMode : int
{
    custom = 0,
    square = 1
};

// What a press grabbed; kept from one press to the next.
enum class Handle : int
{
    none = 0,
    topLeft = 1,
    topRight = 2,
    bottomLeft = 3,
    bottomRight = 4,
    inside = 5
};

using Proportions = std::array<float, 4>;

struct Size
{
    float width, height;
};

struct CropGeometry
{
    SxBounds pictureRect {0.0f, 0.0f, 0.0f, 0.0f};
    SxBounds cropRect {0.0f, 0.0f, 0.0f, 0.0f};
    Handle activeHandle = Handle::none;
    AspectMode aspectMode = AspectMode::custom;
    float lastDragX = 0.0f, lastDragY = 0.0f;

    // Places a picture of imageWidth x imageHeight centred in a view of viewWidth x viewHeight with
    // a margin, and selects all of it. Only the first call does anything (while pictureRect is
    // unset or all zero).
    void fitImage (int imageWidth, int imageHeight, int viewWidth, int viewHeight);

    // The selection as proportions of the picture and back; a picture one pixel wide or high
    // reads as wholly selected along that side.
    void setCropProportions (const Proportions& p);
    Proportions getCropProportions() const;
    // Square selects a centred square of 80 % of the picture's shorter side; custom keeps the
    // current rectangle.
    void setAspectMode (AspectMode mode);
    // Width / height wanted: the picture's own in custom mode, 1 for square.
    float aspectRatio() const;
    // The size unchanged in custom mode; in square mode the longer side shrunk to the shorter.
    Size constrainSize (Size size) const;

    // Pointer handling in view coordinates; each returns true when the view must be repainted.
    bool press (float x, float y);
    bool drag (float x, float y);

    // The integer extents of a rectangle and its inclusive right and bottom edges.
    static int extentX (const SxBounds& r);
    static int extentY (const SxBounds& r);
    static float rightEdge (const SxBounds& r) { return r.left + (float)extentX (r) - 1.0f; }
    static float bottomEdge (const SxBounds& r) { return r.top + (float)extentY (r) - 1.0f; }
};
} // namespace sx::crop
