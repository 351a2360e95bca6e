#pragma once
// In-place resize of an 8-bit image.
class SxImageAlphaByte;

// Replaces the image's pixels by a width x height version of itself; the image keeps its identity.
// Mode 50 leaves the new pixels all 0; mode 4 becomes bilinear (1) when the image shrinks in width,
// box average (3) when it grows, and stays 4 for equal widths; other modes go to
// drawGrayImageRegion as they are. Sizes below 1 give an image without pixels.
void resizeGrayImage (SxImageAlphaByte& image, int width, int height, int mode);
