#pragma once
// The resampling modes of the drawing and resizing operations (SxImageRgbaBytes::drawScaled,
// resize and resizeToFill, drawGrayImageRegion, resizeGrayImage), and the interpolations of the
// single-pixel samplers (SxImageRgbaBytes::sample, sampleGrayImage). bySize differs in detail
// between the operations (resizes pick box or bilinear from the widths, each its own way): each
// operation's comment says what it does with it. The underlying numbers are the ones the
// operations have always been documented with; nothing stores them.
enum class SxResampling : int
{
    nearest = 0,
    bilinear = 1,
    bicubic = 2, // bicubic for 8-bit planes; the colour drawing draws it bilinear
    boxAverage = 3,
    bySize = 4, // box average or bilinear, picked from the old and new widths
    clear = 50, // resizes only: a cleared image of the new size
};

// How SxImageRgbaBytes::sample reads a colour image between pixels.
enum class SxColourSampling : int
{
    nearest = 0,
    bilinear = 1,
    bicubic = 2,     // Keys' cubic convolution, a = -0.5
    smoothCubic = 3, // a smooth cubic blend through the two middle taps
};

// How sampleGrayImage reads an 8-bit plane between pixels.
enum class SxGraySampling : int
{
    byIndex = 0, // the byte at index trunc(y * width + x), clamped into the plane
    bilinear = 1,
    bicubic = 2,
    clampedNearest = 3, // the byte at (trunc(x), trunc(y)) clamped into the plane
};
