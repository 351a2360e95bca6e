#pragma once
// GenericAppDocument: the canvas. It shows the current picture (the render result, or the photo
// while the compare button is held) at a zoom and a pan offset over a shadow frame and a
// transparency backdrop, forwards pointer events to the current canvas tool, lets the tool, the
// selected layer and one installed paint callback draw over the picture, and owns the mapping
// between image pixels and canvas coordinates:
//   canvas = image * zoom + offset,   image = canvas / zoom - offset / zoom   (single precision).
//
// The picture is not owned: whoever hands it over keeps it alive and unchanged (except through
// updateRegion) while it is shown. setImage and updateRegion take the message-manager lock, so a
// worker thread may call them; everything else runs on the message thread.
#include "imaging/SxPackedColor.h"
#include "imaging/SxBounds.h"
#include "model/LayerUiInterfaces.h"
#include "model/SxPoint.h"
#include "ui/KitHost.h"
#include "ui/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <list>
#include <optional>
#include <vector>

class SxImageRgbaBytes;
class SxTransform;

// Paints last, over everything else of the canvas.
class GenericAppDocumentPaintCallback
{
public:
    virtual ~GenericAppDocumentPaintCallback() = default;
    virtual void paintOverDocument (class GenericAppDocument& document, juce::Graphics& g) = 0;
};

class GenericAppDocument : public juce::Component,
                           public juce::Button::Listener,
                           public juce::MultiTimer,
                           public SxToolCanvas
{
public:
    // withPlaceholder: show the start-up artwork until the first picture arrives.
    explicit GenericAppDocument (bool withPlaceholder);
    ~GenericAppDocument() override;

    // Mapping (x and y only; the other fields of a point are copied).
    SxPoint toScreenPoint (const SxPoint& imagePoint) const override;
    SxPoint toImagePoint (const SxPoint& canvasPoint) const override;
    SxBounds toScreenRect (const SxBounds& imageRect) const;
    SxBounds toImageRect (const SxBounds& canvasRect) const;
    // The picture's pixel under a canvas point; 0 without a picture or outside it.
    SxPackedColor getPixelColourAt (const SxPoint& canvasPoint) const;
    // The pointers currently pressed on the canvas, one entry per input source.
    std::vector<juce::MouseEvent> getPointerEvents() const override
    {
        return {pointerEvents.begin(), pointerEvents.end()};
    }
    // The same for the kit (juce points).
    juce::Point<float> toImagePoint (juce::Point<float> canvasPoint) const override;
    juce::Point<float> imageToCanvasPoint (juce::Point<float> imagePoint) const override
    {
        const SxPoint p = toScreenPoint (SxPoint (imagePoint.x, imagePoint.y));
        return {p.x, p.y};
    }
    float getCanvasZoom() const override { return zoom; }
    GenericAppDocument* asDocument() override { return this; }
    SxPackedColor getPixelColourAt (juce::Point<float> canvasPoint) const override;
    juce::Component& asComponent() override { return *this; }
    // While installed, every pointer event goes to the intercept instead of the tool.
    void setMouseInterceptCallback (GenericAppDocumentMouseInterceptCallback* intercept) override
    {
        mouseIntercept = intercept;
    }
    // How a placed picture of the given size is drawn on the canvas.
    juce::AffineTransform getItemTransform (const SxTransform& transform, int pictureWidth,
                                            int pictureHeight) const;

    // Picture.
    virtual SxBounds getImageBounds() const;
    virtual float getImageScale() const;
    SxPoint getImageSize() const override;
    virtual void setImage (SxImageRgbaBytes* newImage);
    virtual void updateRegion (const SxBounds& area);

    // View.
    virtual void zoomOut();
    virtual void zoomIn();
    void setZoom (float newZoom) override;
    virtual SxPoint getOffsetForZoom (float newZoom) const;
    void animateZoomTo (float newZoom, const SxPoint& anchor, bool animate) override;
    void fitToWindow (bool animate) override;
    virtual void showActualSize();
    // Pans by delta; an axis that hits the limit has its delta set to 0.
    void scrollBy (SxPoint& delta) override;
    void forgetTool (SxTool* tool) override
    {
        if (currentTool == tool)
            currentTool = nullptr;
    }

    float getZoom() const override { return zoom; }
    float getOffsetX() const { return offsetX; }
    float getOffsetY() const { return offsetY; }
    SxImageRgbaBytes* getImage() const { return image; }
    const juce::Image& getDisplayImage() const { return displayImage; }
    bool hasPlaceholder() const { return placeholder != nullptr; }

    // The current tool (not owned); set by the main component.
    SxTool* currentTool = nullptr;
    // While set, the tool's paint hooks are skipped (the full-resolution render sets it).
    bool suppressToolPainting = false;
    GenericAppDocumentMouseInterceptCallback* mouseIntercept = nullptr;
    GenericAppDocumentPaintCallback* paintCallback = nullptr;

    // juce::Component
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    // juce::Button::Listener: "zoomInButton" and "zoomOutButton".
    void buttonClicked (juce::Button*) override;
    // juce::MultiTimer: id 100 animates the zoom.
    void timerCallback (int timerId) override;

    static constexpr int kZoomAnimationTimer = 100;

private:
    struct ZoomAnimation
    {
        float startZoom = 0, startOffsetX = 0, startOffsetY = 0;
        float deltaZoom = 0, deltaOffsetX = 0, deltaOffsetY = 0;
        juce::uint32 startTime = 0;
        int elapsed = 0;
        int duration = 0;
    };

    void startZoomAnimation (float targetZoom, float targetOffsetX, float targetOffsetY);
    void afterViewChange();
    using InterceptHandler = void (GenericAppDocumentMouseInterceptCallback::*) (const juce::MouseEvent&);
    using ToolHandler = void (SxTool::*) (const juce::MouseEvent&);
    // Hands the event to the intercept when one is installed (true then).
    bool interceptEvent (const juce::MouseEvent& e, InterceptHandler handler);
    // Hands the event to the current tool when it is selected and a picture is shown.
    void forwardToTool (const juce::MouseEvent& e, ToolHandler handler);
    void paintShadow (juce::Graphics&, const SxBounds& rect) const;
    void paintBackdrop (juce::Graphics&, const juce::Rectangle<int>& area) const;
    // Whether every pixel of the display copy is opaque: the picture then covers its backdrop
    // whole, at any zoom. Worked out again after each change of the copy.
    bool isDisplayImageOpaque() const;

    float zoom = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    SxImageRgbaBytes* image = nullptr;
    juce::Image displayImage;
    mutable std::optional<bool> displayImageOpaque;
    std::unique_ptr<juce::ImageComponent> placeholder;
    ZoomAnimation animation;
    std::list<juce::MouseEvent> pointerEvents;
};

// The canvas constructed last (panels without another route to it use this); null before.
GenericAppDocument* getCurrentDocument();

// The last canvas size seen by GenericAppDocument::resized (process-wide), (0, 0) at first.
SxPoint getLastDocumentSize();
void resetLastDocumentSize();
