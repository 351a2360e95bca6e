/*
 * Passes the borrowed picture through untouched and supplies a base mask cleared over the area
 * being rendered.
 */
#include "frame/StaticImageLayer.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"

StaticImageLayer::StaticImageLayer() = default;
StaticImageLayer::~StaticImageLayer() = default;

SxImageRgbaBytes* StaticImageLayer::applyEffect (LayerRenderContext& context)
{
    dirty = false;
    if (image == nullptr)
        return nullptr;
    // Replaced only when the size differs; otherwise the mask keeps its earlier values outside the
    // area.
    if (mask == nullptr || mask->width != image->width || mask->height != image->height)
        mask = std::make_unique<SxImageAlphaByte> (image->width, image->height);
    SxBounds area = context.area;
    clipRectToBounds (
        area, imageBounds (image->width, image->height));
    mask->fillRect (area, 0);
    context.baseMask = mask.get();
    return image;
}
