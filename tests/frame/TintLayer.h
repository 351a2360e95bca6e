#pragma once
// An effect layer for the frame's preset and start-up tests: its one setting, "tint", replaces the
// red of every pixel of the photo below, so a picture shows both which photo and which settings it
// was rendered from. Renders of preset thumbnails can be held at a gate the test opens.
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxPropertySet.h"
#include "model/Layer.h"
#include "model/LayerRenderContext.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace sxtest
{
class TintLayer : public Layer
{
public:
    juce::String getClassName() const override { return "TintLayer"; }
    juce::String getTypeName() const override { return "Tint"; }
    Layer* createInstance() const override { return new TintLayer(); }

    void saveSettings (SxPropertySet& set, const LayerSettingsOptions& options) override
    {
        Layer::saveSettings (set, options);
        set.setInt ("tint", tint);
    }
    void loadSettings (const SxPropertySet& set, const LayerSettingsOptions& options) override
    {
        tint = set.getIntValue ("tint", 0);
        loadedForPreview = options.presetPreview;
        Layer::loadSettings (set, options);
    }

    void renderEffect (LayerRenderContext& context) override
    {
        if (context.presetPreview)
        {
            heldRenders.fetch_add (1);
            while (holdPreviews.load() && !juce::Thread::currentThreadShouldExit())
                juce::Thread::sleep (1);
        }
        allocateRenderCache (context);
        const SxImageRgbaBytes* in = context.input;
        if (in == nullptr || renderCache == nullptr)
            return;
        for (int y = 0; y < in->height; ++y)
            for (int x = 0; x < in->width; ++x)
            {
                const SxPackedColor p = in->getPixel (x, y);
                renderCache->setPixel (sxPackColor (tint, sxGreen (p), sxBlue (p), sxAlpha (p)), x, y);
            }
    }

    int tint = 0;
    bool loadedForPreview = false;
    // Thumbnail renders wait while set (until their thread is told to stop).
    static inline std::atomic<bool> holdPreviews{false};
    static inline std::atomic<int> heldRenders{0};
};
} // namespace sxtest
