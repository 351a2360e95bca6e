#pragma once
// Gaussian blur of a colour image with its own radius along each axis: every row with the sampled
// kernel of radiusX (sx::sampledGaussianKernel), then every column with that of radiusY. The four
// bytes of a pixel are filtered alike; a line's ends renormalise, so a uniform image stays as it
// is. A radius of 0, a NaN radius or one of 10 and more leaves that axis unblurred.
#include "imaging/SxImageRgbaBytes.h"

#include <cstddef>

// `width` x `height` pixels, rows `stride` pixels apart, source before destination; the two may be
// the same buffer (the rows go through a copy), but must not overlap otherwise.
void gaussianBlurRgbaPixels (const SxPackedColor* source, size_t sourceStride, SxPackedColor* destination,
                             size_t destinationStride, int width, int height, double radiusX, double radiusY);

// The same on images: source and destination may be one image; a destination of another size
// is left unchanged.
void gaussianBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, double radiusX,
                       double radiusY);
