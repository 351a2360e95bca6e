/*
 * Turns a placed picture into two byte masks of the picture's size: chalk shading and outline
 * strokes. Five settings steer the look; they are drawn at random, copied or loaded, and
 * maskInputs reports the same five that buildMasks reads. buildMasks makes a sharpened plane from
 * the shading plane, finishes both planes side by side, then swaps them into the masks.
 */
#include "effects/chalkboard/SxChalkboardImageItem.h"

#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/ObjectImageBudget.h"
#include "imaging/kernels/MaskOps.h"
#include "imaging/kernels/ChalkEdges.h"
#include "imaging/kernels/LocalToneMap.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/PlaneBlurs.h"
#include "imaging/kernels/UnsharpMaskPlane.h"
#include "imaging/SxPropertySet.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace
{
// Maps a random draw onto 0.25 to 0.6, so a draw of 0.5 gives 0.425.
float lookDraw()
{
    return effectRandomFloat() * 0.35f + 0.25f;
}

} // namespace

SxChalkboardImageItem::SxChalkboardImageItem()
{
    outlineDetail = lookDraw();
    outlineAccuracy = lookDraw();
    shadeStrength = effectRandomFloat() * 0.5f + 0.25f;
}

void SxChalkboardImageItem::copyFrom (const SxFunItem& other)
{
    SxChalkboardFunItem::copyFrom (other);
    // The argument may be another kind of placed object; then the shared part is copied and this
    // object's own look stays as it was.
    if (const auto* item = dynamic_cast<const SxChalkboardImageItem*> (&other))
    {
        outlineDetail = item->outlineDetail;
        outlineAccuracy = item->outlineAccuracy;
        shadeStrength = item->shadeStrength;
        edgeStyle = item->edgeStyle;
        shadingStyle = item->shadingStyle;
    }
}

SxFunItem* SxChalkboardImageItem::clone() const
{
    // The new object carries a freshly drawn look, not this one's; a caller that wants a duplicate
    // follows with copyFrom.
    return new SxChalkboardImageItem();
}

void SxChalkboardImageItem::saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions& options)
{
    SxChalkboardFunItem::saveToPropertySet (set, options);
    set.setFloat ("outlineDetail", outlineDetail);
    set.setFloat ("outlineAccuracy", outlineAccuracy);
    set.setFloat ("shadeStrength", shadeStrength);
    set.setInt ("edgeStyle", edgeStyle);
    set.setInt ("shadingStyle", shadingStyle);
}

void SxChalkboardImageItem::loadFromPropertySet (const SxPropertySet& set,
                                                 const LayerSettingsOptions& options)
{
    SxChalkboardFunItem::loadFromPropertySet (set, options);
    outlineDetail = set.getFloatValue ("outlineDetail");
    outlineAccuracy = set.getFloatValue ("outlineAccuracy");
    shadeStrength = set.getFloatValue ("shadeStrength");
    edgeStyle = set.getIntValue ("edgeStyle", 0);
    shadingStyle = set.getIntValue ("shadingStyle", 0);
}

size_t SxChalkboardImageItem::maskBytesFor (float) const
{
    // One byte a pixel for each of the two masks: a 1000 x 800 picture needs 1,600,000 bytes at
    // any scale.
    return picture ? 2 * picture->pixelCount() : 0;
}

size_t SxChalkboardImageItem::maskBuildScratchBytes (float) const
{
    // The shade, outline and edge-fade planes, the tone map's and the blurs' (several bytes a
    // pixel): twelve bytes a picture pixel bound them; and the picture's pixels with its decoding.
    return picture ? 12 * picture->pixelCount() + 2 * picturePixelsToMake (*this) : 0;
}

std::optional<SxChalkboardFunItem::MaskInputs> SxChalkboardImageItem::maskInputs (float) const
{
    // The scale is fixed at 1 and the size set to 0, so that zooming or resizing the object leaves
    // the inputs equal. A setting newly read by buildMasks must join this list, or changing it
    // would leave the inputs equal too.
    auto inputs = SxChalkboardFunItem::maskInputs (1.0f);
    if (inputs.has_value())
    {
        inputs->width = inputs->height = 0;
        inputs->settings = {outlineDetail, outlineAccuracy, shadeStrength, static_cast<float> (edgeStyle),
                            static_cast<float> (shadingStyle)};
    }
    return inputs;
}

void SxChalkboardImageItem::buildMasks (float scale, SxPoint)
{
    const SxImageRgbaBytes* source = pictureWithPixels();
    if (source == nullptr)
        return;
    ensureWorkImages();
    if (!chalkMask || !edgeMask || chalkMask->width <= 0 || chalkMask->height <= 0)
        return;
    const int w = chalkMask->width, h = chalkMask->height;
    // Lengths below are meant for a larger side of 1024 and grow with the picture: at 2048, t is 2
    // and the shading's blur goes from 1.5 to 3.
    const float t = static_cast<float> (std::max (w, h)) / 1024.0f;

    const SxBounds whole (0.0f, 0.0f, static_cast<float> (w - 1), static_cast<float> (h - 1));
    // Both work planes are written whole before they are read.
    SxImageAlphaByte shade (w, h, sxUncleared);
    buildChalkMask (shade, *source, whole, whole);
    SxImageAlphaByte outline (w, h, sxUncleared);
    // The outline starts from the shading plane as it is now, so this must run before the shading
    // steps overwrite that plane in place.
    unsharpMaskPlane (shade, outline, static_cast<double> (10.0f * t), 0.5);

    // The edge style's fade, when it has one, ends each plane's own steps below.
    const char* edgeName = edgeStyle == 1 ? "edge-round" : (edgeStyle == 2 ? "edge-01b" : nullptr);
    SxImageRef<SxImageAlphaByte> fade;
    if (edgeName != nullptr)
        fade = chalk::edgeFadeMask (edgeName, w, h);

    // From here the shading and the outline are made from their own planes: side by side, each
    // splitting its passes across the cores, so that one's serial steps overlap the other's work.
    const auto shading = [&]
    {
        // Normal shading is inverted here and again after the blur, Reverse only after it. Leaving
        // out the tone map and blur, a value of 40 ends at 40 x 0.8 = 32 in Normal and at 215 x
        // 0.6 = 129 in Reverse.
        const bool normal = shadingStyle == 0;
        if (normal)
            chalk::invertValues (shade);
        localToneMapPlane (shade, shade, (shadeStrength * 30.0f + 5.0f) * t + 1.0f, 1.0f, 0.15f);
        blurPlane (shade, shade, 1.5f * t);
        chalk::invertThenScaleValues (shade, normal ? 0.8f : 0.6f);
        if (fade)
            chalk::fadeValues (shade, *fade);
    };
    const auto outlining = [&]
    {
        const double detail = outlineDetail;
        // Above a detail of 0.75 the accuracy is eased off: 0.95 gives a factor of 0.8. The random
        // draws stay under 0.6, so they keep the factor at 1.
        const double k = detail < 0.75 ? 1.0 : 1.0 - (detail - 0.75);
        buildImageItemEdges (outline, static_cast<float> (detail * 0.75 + 0.125),
                             static_cast<float> ((outlineAccuracy * 0.75 + 0.25) * k), 2000.0f);
        chalk::scaleValues (outline, 0.9f);
        if (fade)
            chalk::fadeValues (outline, *fade);
    };
    // The two lambdas write different planes and only share the fade mask, which they pass on as a
    // source. Both must have ended before the swaps below.
    sx::parallelInvoke (outlining, shading);

    // The masks (of the same size) take the finished planes' pixels instead of a copy of them.
    std::swap (outline.pixels, edgeMask->pixels);
    std::swap (shade.pixels, chalkMask->pixels);
    afterRenderMask (scale);
}

void SxChalkboardImageItem::randomize()
{
    SxChalkboardFunItem::randomize();
    outlineDetail = lookDraw();
    outlineAccuracy = lookDraw();
    shadeStrength = lookDraw();
    // A draw of 0.7 gives 2.1 and so style 2; the cap keeps a draw of exactly 1 from giving 3.
    edgeStyle = std::min (static_cast<int> (effectRandomFloat() * 3.0f), 2);
    shadingStyle = effectRandomFloat() * 3.0f >= 2.0f ? 1 : 0;
    if (popoverPanel != nullptr)
        updateControls();
}
