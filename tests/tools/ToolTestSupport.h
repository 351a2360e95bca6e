#pragma once
// What the canvas tools need around them, without a window: a canvas that records the view
// operations and holds a pointer list the test sets, a layer host that records render requests,
// and pointer events built by hand.
#include "model/LayerHost.h"
#include "ui/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <vector>

namespace sxtest
{
class FakeToolCanvas : public juce::Component, public SxToolCanvas
{
public:
    FakeToolCanvas() { setSize (1000, 800); }

    juce::Component& asComponent() override { return *this; }
    juce::Point<float> toImagePoint (juce::Point<float> p) const override
    {
        const SxPoint q = toImagePoint (SxPoint (p.x, p.y));
        return {q.x, q.y};
    }
    SxPackedColor getPixelColourAt (juce::Point<float>) const override { return 0; }
    void setMouseInterceptCallback (GenericAppDocumentMouseInterceptCallback*) override {}

    SxPoint toImagePoint (const SxPoint& p) const override
    {
        SxPoint r = p;
        r.x = (p.x - offset.x) / zoom;
        r.y = (p.y - offset.y) / zoom;
        return r;
    }
    SxPoint toScreenPoint (const SxPoint& p) const override
    {
        SxPoint r = p;
        r.x = p.x * zoom + offset.x;
        r.y = p.y * zoom + offset.y;
        return r;
    }
    float getZoom() const override { return zoom; }
    SxPoint getImageSize() const override { return imageSize; }
    std::vector<juce::MouseEvent> getPointerEvents() const override { return pointers; }
    void setZoom (float z) override
    {
        zoomRequests.push_back (z);
        zoom = z;
    }
    void animateZoomTo (float z, const SxPoint& anchor, bool animate) override
    {
        animatedZooms.push_back ({z, anchor.x, anchor.y});
        animated = animate;
    }
    void fitToWindow (bool animate) override
    {
        ++fits;
        animated = animate;
    }
    void scrollBy (SxPoint& delta) override
    {
        scrolled.x += delta.x;
        scrolled.y += delta.y;
        ++scrolls;
    }
    void setPointers (std::initializer_list<juce::MouseEvent> down)
    {
        pointers.clear();
        for (const auto& e : down)
            pointers.push_back (e);
    }
    void forgetTool (SxTool* tool) override { forgotten.push_back (tool); }

    float zoom = 1.0f;
    SxPoint offset;
    SxPoint imageSize{1000.0f, 800.0f};
    std::vector<juce::MouseEvent> pointers;
    std::vector<float> zoomRequests;
    struct AnimatedZoom
    {
        float zoom, x, y;
    };
    std::vector<AnimatedZoom> animatedZooms;
    bool animated = false;
    int fits = 0;
    SxPoint scrolled;
    int scrolls = 0;
    std::vector<SxTool*> forgotten;
};

// Installs itself as the layer host while it lives and records the areas asked to be rendered.
class RenderRecorder : public LayerHost
{
public:
    RenderRecorder() { setLayerHost (this); }
    ~RenderRecorder() override { setLayerHost (nullptr); }
    void renderArea (const SxBounds* area, bool) override { areas.push_back (area != nullptr ? *area : SxBounds()); }
    std::vector<SxBounds> areas;
};

// A pointer event of the main mouse source on the canvas.
inline juce::MouseEvent pointerEvent (juce::Component& canvas, juce::Point<float> at, juce::Point<float> downAt,
                                      float pressure = 1.0f, int clicks = 1, juce::ModifierKeys mods = {},
                                      bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, pressure, 0.0f, 0.0f, 0.0f,
                             0.0f, &canvas, &canvas, now, downAt, now, clicks, dragged || at != downAt);
}

// Drives one tool with one pointer the way the canvas does: the pointer list holds the pressed
// pointer during press and drags and is empty at the release.
struct OnePointer
{
    SxTool& tool;
    FakeToolCanvas& canvas;
    juce::Point<float> downAt;
    juce::ModifierKeys mods{};
    bool dragged = false;

    void press (float x, float y, float pressure = 1.0f)
    {
        downAt = {x, y};
        dragged = false;
        auto e = pointerEvent (canvas, downAt, downAt, pressure, 1, mods);
        canvas.setPointers ({e});
        tool.setDocument (&canvas);
        tool.canvasMouseDown (e);
    }
    void drag (float x, float y, float pressure = 1.0f)
    {
        auto e = pointerEvent (canvas, {x, y}, downAt, pressure, 1, mods);
        dragged = dragged || juce::Point<float> (x, y) != downAt;
        canvas.setPointers ({e});
        tool.canvasMouseDrag (e);
    }
    // The press held past the click time: the framework then counts its release as the end of
    // a drag, not a click, even where the pointer never moved.
    void hold() { dragged = true; }
    void release (float x, float y, float pressure = 1.0f, int clicks = 1)
    {
        auto e = pointerEvent (canvas, {x, y}, downAt, pressure, clicks, mods, dragged);
        canvas.pointers.clear();
        tool.canvasMouseUp (e);
    }
};
} // namespace sxtest
