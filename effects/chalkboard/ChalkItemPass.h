#pragma once
// The placed-object pass at pixel level: one placed object drawn in chalk over rows of a canvas.
//
// A ChalkItemView gathers what the pass reads of one object, with its textures already looked
// up, so that the pass touches no cache and no object method while it runs on several threads.
// Every pixel depends only on itself and on the objects drawn before it, so any split of the rows
// across threads gives the same bytes.
#include "imaging/SxPackedColor.h"
#include "imaging/SxBounds.h"
#include "model/SxPoint.h"

#include <vector>

class RenderPassStop;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxTransform;

struct ChalkItemView
{
    const SxTransform* placement = nullptr;      // up to date (update() called)
    const SxImageAlphaByte* chalkMask = nullptr; // null: the object draws nothing
    const SxImageAlphaByte* edgeMask = nullptr;  // null: no edge layer
    // The masks may hold part of the object's masks (SxChalkboardFunItem.h, MaskPart): its pixels
    // from (maskX, maskY) of whole masks of maskWidth x maskHeight, which the object's pixels are
    // read from as if they were all there; the part must hold every pixel the pass reads. 0 x 0:
    // the masks are whole.
    int maskX = 0, maskY = 0, maskWidth = 0, maskHeight = 0;
    const SxImageRgbaBytes* paint = nullptr;     // paint layer; null or fully transparent: none
    const SxImageAlphaByte* erase = nullptr;     // erase mask; null or all 0: nothing rubbed off
    SxPackedColor chalkColor = 0;
    float chalkColorStrength = 0.0f;
    const SxImageAlphaByte* texture = nullptr;     // chalk texture; never null when drawing
    const SxImageAlphaByte* edgeTexture = nullptr; // edge texture; never null when drawing
    SxPoint textureOffset;
    float textureRotation = 0.0f;
};

// A 1 x 1 plane of 255: the texture of chalk drawn without texture (the group holds none).
const SxImageAlphaByte& untexturedChalk();

// Fills in paint and erase only when they hold something (a paint layer with a pixel of non-zero
// alpha, an erase mask with a non-zero value); leaving the others out changes no pixel.
void setPaintAndErase (ChalkItemView& view, const SxImageRgbaBytes* paint, const SxImageAlphaByte* erase);

// Draws the object over the pixels of its integer bounding box (quadBoundingBox) that lie inside
// the canvas, area and rows (inclusive edges), rows top to bottom. Masks, paint and textures are
// sampled bilinearly when hiRes is set and at the truncated position otherwise.
void renderChalkItem (SxImageRgbaBytes& canvas, const ChalkItemView& item, const SxBounds& area,
                      const SxBounds& rows, bool hiRes);

// Whether an object placed so has any pixel of the canvas inside area to draw (as the two above
// take its pixels): an object that has none draws nothing there, whatever its masks.
bool chalkItemReachesArea (const SxImageRgbaBytes& canvas, const SxTransform& placement,
                           const SxBounds& area);

// Every object in list order over the rows, the rows split across the cores when parallel is set.
// Once stop is requested, each piece of rows leaves off before its next object (the canvas then
// holds half a drawing: the pass that drew it shows nothing).
void renderChalkItems (SxImageRgbaBytes& canvas, const std::vector<ChalkItemView>& items,
                       const SxBounds& area, const SxBounds& rows, bool hiRes, bool parallel,
                       const RenderPassStop* stop = nullptr);
