#pragma once
// The resampling modes of the drawing and resizing operations (SxImageRgbaBytes::drawScaled,
// resize and resizeToFill, drawGrayImageRegion, resizeGrayImage), with the numbers stored settings
// and presets use. Modes 3 and 4 differ in detail between the operations (the colour sampler reads
// 3 and above as a smooth cubic; resizes pick box or bilinear for 4 by the widths, each its own
// way): each operation's comment says what it does with them.
enum SxResampling : int
{
    kResampleNearest = 0,
    kResampleBilinear = 1,
    kResampleBicubic = 2,
    kResampleBoxAverage = 3,
    kResampleBySize = 4, // box average or bilinear, picked from the old and new widths
    kResampleClear = 50, // resizes only: a cleared image of the new size
};
