#pragma once
// StaticImageLayer: the photo layer at index 0 of the stack. It outputs a picture it does not
// own (the main component's working image, or the full-resolution source during the
// full-resolution render) and hands the render pass a photo-sized 8-bit mask as the context's
// base mask. The photo itself is never changed.
#include "model/Layer.h"

#include <memory>

class SxImageAlphaByte;

class StaticImageLayer : public Layer
{
public:
    StaticImageLayer();
    ~StaticImageLayer() override;

    juce::String getClassName() const override { return "StaticImageLayer"; }
    juce::String getTypeName() const override { return "StaticImageLayer"; }
    Layer* createInstance() const override { return new StaticImageLayer(); }

    // Clears the dirty flag, keeps (or makes, all 0) a mask of the picture's size, sets the
    // context's area of it (clipped to the picture; empty means all) to 0 and returns the picture.
    SxImageRgbaBytes* applyEffect (LayerRenderContext& context) override;

    SxImageRgbaBytes* getImage() const { return image; }
    void setImage (SxImageRgbaBytes* newImage) { image = newImage; }
    SxImageAlphaByte* getMask() const { return mask.get(); }

private:
    SxImageRgbaBytes* image = nullptr;
    std::unique_ptr<SxImageAlphaByte> mask;
};
