#pragma once
// A host with a canvas for the kit's controls: the canvas shows a picture at a zoom and offset,
// answers pixel queries and records its pointer intercept; the picture is the render result.
#include "TestHost.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/LayerUiInterfaces.h"
#include "ui/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace sxtest
{
class PictureCanvas : public juce::Component, public SxKitCanvas
{
public:
    juce::Component& asComponent() override { return *this; }
    juce::Point<float> toImagePoint (juce::Point<float> p) const override
    {
        return {(p.x - offset.x) / zoom, (p.y - offset.y) / zoom};
    }
    SxPackedColor getPixelColourAt (juce::Point<float> p) const override
    {
        if (picture == nullptr)
            return 0;
        const auto q = toImagePoint (p);
        if (q.x < 0.0f || q.y < 0.0f)
            return 0;
        return picture->getPixel (static_cast<int> (q.x), static_cast<int> (q.y));
    }
    void setMouseInterceptCallback (GenericAppDocumentMouseInterceptCallback* i) override { intercept = i; }

    SxImageRgbaBytes* picture = nullptr;
    juce::Point<float> offset;
    float zoom = 1.0f;
    GenericAppDocumentMouseInterceptCallback* intercept = nullptr;
};

class CanvasKitHost : public TestKitHost
{
public:
    CanvasKitHost()
    {
        root.addAndMakeVisible (pictureCanvas);
        canvas = &pictureCanvas;
    }
    SxImageRgbaBytes* getRenderResult() override { return picture.get(); }
    SxTool* getDefaultTool() override { return defaultTool; }
    void rebuildDefaultPresets() override { ++presetRebuilds; }
    void enableToolTips() override { ++tooltipsEnabled; }
    void disableToolTips() override { ++tooltipsDisabled; }

    // Shows a picture of the given size filled with one colour.
    void showPicture (int width, int height, SxPackedColor fill)
    {
        picture = std::make_unique<SxImageRgbaBytes> (width, height);
        picture->fill (fill);
        pictureCanvas.picture = picture.get();
    }

    PictureCanvas pictureCanvas;
    std::unique_ptr<SxImageRgbaBytes> picture;
    SxTool* defaultTool = nullptr;
    int presetRebuilds = 0, tooltipsEnabled = 0, tooltipsDisabled = 0;
};

// A tool that reports its selection to its first listener, as the canvas tools do.
class TestTool : public SxTool
{
public:
    explicit TestTool (const juce::String& name) : SxTool (name, {}, {}, {}), controls (*toolUIComponent) {}
    using SxTool::selected;
    SxComponent& controls;
};
} // namespace sxtest
