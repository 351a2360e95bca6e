#pragma once
// Layers for the layer-model tests: a photo layer whose output is an image of a chosen size, and
// an effect layer that counts its renders and records the context it rendered with.
#include "model/Layer.h"
#include "imaging/SxImageRgbaBytes.h"

#include <functional>
#include <memory>

namespace sxtest
{
class PhotoTestLayer : public Layer
{
public:
    PhotoTestLayer (int w, int h) { setSize (w, h); }

    juce::String getClassName() const override { return "StaticImageLayer"; }
    Layer* createInstance() const override { return new PhotoTestLayer (image->width, image->height); }

    void setSize (int w, int h) { image = std::make_unique<SxImageRgbaBytes> (w, h); }
    SxImageRgbaBytes* applyEffect (LayerRenderContext& context) override
    {
        ++applies;
        lastContext = context;
        return image.get();
    }

    std::unique_ptr<SxImageRgbaBytes> image;
    int applies = 0;
    LayerRenderContext lastContext;
};

class CountingLayer : public Layer
{
public:
    explicit CountingLayer (juce::String cls = "CountingLayer") : className (std::move (cls)) {}
    ~CountingLayer() override
    {
        if (onDestroy)
            onDestroy();
    }

    juce::String getClassName() const override { return className; }
    Layer* createInstance() const override { return new CountingLayer (className); }

    void renderEffect (LayerRenderContext& context) override
    {
        ++renders;
        lastContext = context;
        allocateRenderCache (context);
        if (duringRender)
            duringRender();
    }

    void setDependsOnBelow (bool depends) { dependsOnBelow = depends; }
    SxImageRgbaBytes* takeCache() { return releaseRenderCache(); }

    juce::String className;
    int renders = 0;
    LayerRenderContext lastContext;
    std::function<void()> duringRender;
    std::function<void()> onDestroy;
};
} // namespace sxtest
