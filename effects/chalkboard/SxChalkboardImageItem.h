#pragma once
// SxChalkboardImageItem: a placed photograph drawn as chalk: shading from its tones and strokes
// from its outlines, optionally faded towards its border by an edge mask. The effect draws the
// photo itself through one of these (the photo object, whose picture is not stored).
#include "effects/chalkboard/SxChalkboardFunItem.h"

class SxChalkboardImageItem : public SxChalkboardFunItem
{
public:
    // The chalk object's defaults, then outlineDetail and outlineAccuracy in [0.25, 0.6) and
    // shadeStrength in [0.25, 0.75), drawn in that order.
    SxChalkboardImageItem();

    void copyFrom (const SxFunItem& other) override;
    SxFunItem* clone() const override;
    juce::String getClassName() const override { return "ChalkboardImageItem"; }
    // The photo object: the image object whose picture is the photo, not stored with it.
    bool isBoardPhoto() const override { return !savePlacementImageToPreset; }
    // The chalk object's keys, then "outlineDetail", "outlineAccuracy", "shadeStrength" (floats)
    // and "edgeStyle", "shadingStyle" (ints); missing ones read as 0.
    void saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions& options) override;
    void loadFromPropertySet (const SxPropertySet& set, const LayerSettingsOptions& options) override;

    // The masks have the picture's size, whatever the render scale.
    size_t maskBytesFor (float scale) const override;
    // The planes of the shading and outline steps and of their kernels, and the picture's decoding.
    size_t maskBuildScratchBytes (float scale) const override;
    // The picture and the five settings of the look (the masks take the picture's size).
    std::optional<MaskInputs> maskInputs (float renderScale) const override;
    // The chalk object's randomize, then detail, accuracy and shade in [0.25, 0.6), edge style
    // 0..2 and Reverse shading one time in three.
    void randomize() override;
    // The chalk object's controls (the texture list titled "Chalk Shading"), then the shade
    // strength slider, the shade style bar (Normal, Reverse), the outline detail and accuracy
    // sliders side by side, and the edge style bar (None, Round, Square). Every change reaches
    // controlChanged, which rebuilds the masks.
    void buildEditPopover (SxComponent* container) override;

    float outlineDetail = 0.0f;
    float outlineAccuracy = 0.0f;
    float shadeStrength = 0.0f;
    int edgeStyle = 0;    // 0 None, 1 Round, 2 Square
    int shadingStyle = 0; // 0 Normal, anything else Reverse

protected:
    // Masks of the picture's size, whatever the render scale and size: the shading (sharpened
    // grey, tone mapped, blurred, inverted, scaled) into the chalk mask and the outline into the
    // edge mask, both faded by the edge style's mask.
    void buildMasks (float scale, SxPoint size) override;
};
