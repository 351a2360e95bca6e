#pragma once
// SxChalkboardFunItem: a placed object drawn as chalk. It adds to SxFunItem the chalk colour and
// strength, the chalk texture with its own offset and rotation, the 8-bit masks the effect's
// placed-object pass draws through (chalk and edge), the paint layer the paint brush writes and
// the erase mask the erase brush writes, and the flips. The image object and the text bubble
// derive from it.
//
// Masks are rebuilt by renderMask while the effect holds its item lock (the board stage on the
// render thread, or the message thread through ChalkboardEffect::lockItems); the placed-object
// pass reads them under the same lock.
#include "effects/chalkboard/SxFunItem.h"
#include "imaging/SxImageAlphaByte.h"

class ChalkboardEffect;

class SxChalkboardFunItem : public SxFunItem
{
public:
    // Defaults; texture offset in [0, 150) each and rotation k x pi/2 - pi/4 (k in 0..3) drawn
    // from the effect's random source; the edit-menu button on.
    SxChalkboardFunItem();
    ~SxChalkboardFunItem() override;

    // The base copy, then the effect pointer, deep copies of the masks and the paint layer, the
    // colour, strength, texture name, maskDirty and the flips. savePlacementImageToPreset becomes
    // true; the texture offset and rotation stay the copy's own.
    void copyFrom (const SxFunItem& other) override;
    SxFunItem* clone() const override;
    void refresh() override { update(); }
    juce::String getClassName() const override { return "ChalkboardFunItem"; }

    // The base keys, then "chalkColor.red/green/blue/alpha", "chalkColorStrength",
    // "textureOffset.x/y", "textureRotation", "savePlacementImageToPreset", "flippedH", "flippedV",
    // "shadingTextureFileName" (when not empty), and the pictures: "placementImage" (JPEG at
    // quality 0.8, only with savePlacementImageToPreset and a picture), "colorBrushImage" (PNG)
    // and "chalkEraseImage" (grey PNG), each as the framework's memory-block base-64 text.
    // An undo snapshot keeps the pictures themselves instead (shared, not re-encoded).
    void saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions& options) override;
    // The base keys, then the chalk keys (missing ones read as 0, false or empty); drops the
    // picture and both masks and sets maskDirty before the stored pictures are read back.
    void loadFromPropertySet (const SxPropertySet& set, const LayerSettingsOptions& options) override;

    // Chalk and edge masks of the picture's size (replacing ones of another size, new ones all
    // 0), the paint layer (500 x 500) and the erase mask (300 x 300).
    virtual void ensureWorkImages();
    // Rebuilds the chalk and edge masks for the render scale (about three mask pixels per 1/1024
    // of the frame).
    virtual void renderMask (float scale);
    virtual void afterRenderMask (float) {}
    // The chalk mask; when there is none and the object has a picture, first one of the picture's
    // size holding its grey (R + G + B) / 3.
    virtual SxImageAlphaByte* getChalkMask();
    // A random texture of "Chalkboard-Textures2" and strength in [0.2, 0.7); sets maskDirty.
    virtual void randomize();

    // Makes the paint layer and erase mask when they are missing.
    void ensureBrushImages();

    ChalkboardEffect* effect = nullptr;
    SxImageRef<SxImageAlphaByte> chalkMask;
    SxImageRef<SxImageAlphaByte> edgeMask;
    SxImageRef<SxImageRgbaBytes> colorBrushImage;
    SxImageRef<SxImageAlphaByte> chalkEraseImage;
    bool flippedH = false;
    bool flippedV = false;
    bool savePlacementImageToPreset = true;
    SxPackedColor chalkColor = sxPackColor (255, 255, 255, 255);
    float chalkColorStrength = 0.5f;
    juce::String shadingTextureFileName;
    SxPoint textureOffset;
    float textureRotation = 0.0f;
    bool maskDirty = true;
};

// Draws a rectangle of a colour image into a rectangle of an 8-bit image as grey (the truncated
// mean (R + G + B) / 3), area mode: equal whole sizes copy pixel for pixel; a wider destination
// enlarges bilinearly; otherwise each destination pixel averages its box of source pixels.
// Rectangles have inclusive edges; the destination rectangle is clamped to the destination.
void buildChalkMask (SxImageAlphaByte& destination, const SxImageRgbaBytes& source,
                     const SxBounds& sourceRect, const SxBounds& destRect);
