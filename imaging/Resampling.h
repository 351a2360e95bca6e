#pragma once
// Scaling of 8-bit planes. (The colour image's resampling is part of SxImageRgbaBytes.)
#include "imaging/ResamplingModes.h"

#include <cstdint>

class SxImageAlphaByte;
struct SxBounds;

// Maps the source area of the source plane onto the destination area of the destination plane.
// Both areas have inclusive edges and are first truncated to whole numbers, in place (the caller's
// rectangles receive the truncated edges). Areas of equal whole size are copied with
// copyGrayImageRegion whatever the mode. Otherwise the destination area, clipped to the destination
// plane, is drawn nearest, bilinear in 8.8 fixed point, bicubic (sampleGrayImage's bicubic), box
// average, or by size: box average when the destination is not wider than the source and bilinear
// otherwise; clear and any unnamed value draw nothing. Reads stay inside the source plane for any area
// (positions outside it are clamped; the box average counts them as 0). Source and destination
// must be different planes. The result does not depend on the number of threads used.
void drawGrayImageRegion (const SxImageAlphaByte& source, SxImageAlphaByte& destination, SxBounds& sourceArea,
                          SxBounds& destinationArea, SxResampling mode);

// Copies the source area (truncated in place) so that its top-left corner lands at (x, y) of the
// destination, clipped to both planes.
void copyGrayImageRegion (const SxImageAlphaByte& source, SxImageAlphaByte& destination, SxBounds& sourceArea,
                          float x, float y);

namespace sx
{
// A plane given by pointer, size and row stride (bytes).
struct GrayView
{
    const uint8_t* pixels;
    int width, height, stride;
};
struct GrayTarget
{
    uint8_t* pixels;
    int width, height, stride;
};

// drawGrayImageRegion over raw planes with areas already truncated (left, top, right, bottom).
void drawGrayRegion8 (const GrayView& src, const GrayTarget& dst, const float sourceArea[4],
                      const float destinationArea[4], SxResampling mode);

// The rows [y0, y1) of what drawGrayRegion8 draws into a destination of dstWidth x dstHeight,
// written to rows (row y0 first, stride bytes a row) and nothing else: a large destination can be
// made a band of rows at a time without being held whole. The bytes are those of the whole draw;
// band rows the draw leaves alone keep theirs.
void drawGrayRegionRows8 (const GrayView& src, int dstWidth, int dstHeight, const float sourceArea[4],
                          const float destinationArea[4], SxResampling mode, int y0, int y1, uint8_t* rows,
                          int stride);
} // namespace sx
