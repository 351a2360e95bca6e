#pragma once
// In-place resize of an 8-bit image.
#include "imaging/ResamplingModes.h"

#include <cstdint>

class SxImageAlphaByte;

// Replaces the image's pixels by a width x height version of itself; the image keeps its identity.
// clear leaves the new pixels all 0; bySize becomes bilinear when the image shrinks in width, box
// average when it grows, and stays bySize for equal widths; other modes go to drawGrayImageRegion
// as they are. Sizes below 1 give an image without pixels.
void resizeGrayImage (SxImageAlphaByte& image, int width, int height, SxResampling mode);

// The rows [y0, y1) (cut to the new height) of what resizeGrayImage (image, width, height, mode)
// makes of the image, written to rows (width bytes a row, row y0 first), the image itself
// unchanged: a large resize can be used a band of rows at a time without being held whole.
void resizedGrayRows (const SxImageAlphaByte& image, int width, int height, SxResampling mode, int y0, int y1,
                      uint8_t* rows);
