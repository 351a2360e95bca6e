#pragma once
// Brush dabs on a placed object: the erase brush into the object's erase mask and the paint brush
// into its paint layer. Both layers cover the object's unit square at their own resolution, so a
// dab is walked through the object's placement: every layer pixel whose unit position lands inside
// the dab on the board takes the dab's value there.
#include "imaging/SxPackedColor.h"
#include "model/SxPoint.h"

#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxTransform;

// The erase rule for one pixel: with restore false, x = d x strength,
// c = (x + ((x + 128) >> 8) + 128) >> 8 and v + (255 - v) x c / 255 (integers), so repeated dabs
// approach 255; with restore true, max(0, v - d). d and strength are 0..255.
uint8_t erasedValue (uint8_t v, int d, int strength, bool restore);

// The paint rule for one straight-alpha pixel under dab value d (0..255) of colour:
// unpaint lowers the alpha by d and keeps the colour. Otherwise the coverage c comes from d x the
// colour's alpha with rounding; c <= 127 before the final shift leaves the pixel alone, c = 255
// gives the colour, anything between mixes the colour over what remains of the old alpha, each
// channel trunc((c x paint + b x old) x k) with k = 1 / (c + b) (double, applied as float).
SxPackedColor paintedPixel (SxPackedColor old, SxPackedColor colour, int d, bool unpaint);

// One dab over a layer of the object's unit square (its erase mask, its paint layer): every layer
// pixel whose unit position, mapped to the board, lands inside the dab centred on point (board
// pixels) takes the dab's value d there. The walk covers the layer pixels inside the bounding box
// of the dab square mapped into the unit square; pixel (i, j) is read from the dab at
// (trunc(x - trunc(point.x - dw / 2)), trunc(y - trunc(point.y - dh / 2))), (x, y) being
// (i / width, j / height) mapped to the board. Dab values of 0, positions outside the dab, an empty
// dab or layer, and a placement whose mapping is not finite change nothing.
void eraseObjectDab (SxImageAlphaByte& eraseMask, const SxTransform& placement, const SxImageAlphaByte& dab,
                     const SxPoint& point, int strength, bool restore);
void paintObjectDab (SxImageRgbaBytes& layer, const SxTransform& placement, const SxImageAlphaByte& dab,
                     const SxPoint& point, SxPackedColor colour, bool unpaint);

// Whether the dab centred on point reaches a width x height layer of the object's unit square at
// all: whether the walk above meets any of its pixels with a dab value other than 0.
bool dabReachesLayer (const SxTransform& placement, const SxImageAlphaByte& dab, const SxPoint& point,
                      int width, int height);
