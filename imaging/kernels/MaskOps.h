#pragma once
// Whole-plane value operations of the placed objects' masks.
class SxImageAlphaByte;
class SxImageRgbaBytes;

namespace chalk
{
// Every value v becomes trunc (v x factor) (single precision).
void scaleValues (SxImageAlphaByte& plane, float factor);
// Every value v becomes 255 - v.
void invertValues (SxImageAlphaByte& plane);
// invertValues, then scaleValues, in one pass.
void invertThenScaleValues (SxImageAlphaByte& plane, float factor);
// Every value v becomes trunc (v x (m / 255.0)), m the mask's value at the same place; the mask
// has the plane's size.
void fadeValues (SxImageAlphaByte& plane, const SxImageAlphaByte& mask);
// A new plane of the picture's size holding its grey, the truncated mean (R + G + B) / 3.
SxImageAlphaByte* greyOf (const SxImageRgbaBytes& picture);
} // namespace chalk
