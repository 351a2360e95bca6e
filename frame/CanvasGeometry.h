#pragma once
// The arithmetic of the document canvas, as plain functions: the zoom ladder, the rectangle the
// picture occupies on the canvas, the fit zoom, the 45-pixel clamp that keeps part of the picture
// in view, and the canvas rectangle repainted for a changed image area. Single-precision floats
// throughout, as the canvas keeps its zoom and offsets; conversions to int saturate.
#include "imaging/SxBounds.h"

namespace canvas
{
// Keep at least this many canvas pixels of the picture inside the canvas on each axis.
inline constexpr int kKeepVisible = 45;

// The next step above the zoom on the ladder 1/8 .. 8 (8 also for larger zooms); NaN stays NaN.
float zoomInStep (float zoom);
// The next step below the zoom on the ladder 1/8 .. 16 (16 for zooms above 16); NaN stays NaN.
float zoomOutStep (float zoom);

// Offset that keeps the canvas centre on the same image point when the zoom changes from
// oldZoom to newZoom; canvasSize is the canvas width (or height).
float offsetForZoom (float offset, float canvasSize, float oldZoom, float newZoom);

// Pulls an offset back so that at least kKeepVisible canvas pixels of a picture of imageSize
// pixels at the zoom stay inside a canvas of canvasSize pixels.
float clampOffset (float offset, int canvasSize, int imageSize, float zoom);

// Moves offset by delta with the same limit; an axis that hits it has delta set to 0 and the
// offset put on the limit. Returns the new offset.
float scrollOffset (float offset, float& delta, int canvasSize, int imageSize, float zoom);

// The zoom that fits a picture into 95 % of the canvas.
float fitZoom (float canvasWidth, float canvasHeight, int imageWidth, int imageHeight);

// The rectangle (inclusive edges, whole numbers) a picture of w x h pixels occupies on the
// canvas at the zoom, with its origin at the truncated offsets.
SxBounds pictureRectOnCanvas (int w, int h, float zoom, float offsetX, float offsetY);

struct CanvasRect
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator== (const CanvasRect&) const = default;
};

// The canvas rectangle repainted for a changed image area (unclipped, inclusive edges).
CanvasRect repaintRectForArea (const SxBounds& area, float zoom, float offsetX, float offsetY);
} // namespace canvas
