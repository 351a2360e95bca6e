#pragma once
// The canvas-tool protocol: the tool base (SxTool), the point it works with (SxPenPoint), the canvas
// as a tool sees it (SxToolCanvas) and the listener of a tool's selection (SxToolCallback). The
// brush tools report their strokes through model/ToolCallbacks.h, which the effect implements.
//
// It sits on the kit's floor because everything that holds or drives a tool lives here or above:
// the kit's tool strip places tools, a layer owns the tools of its panel and the frame's canvas
// forwards events to the active tool. The tools themselves (pan, brush, placement, the tool
// palette) live in tools/.
//
// A tool is at once a button carrying its name, tooltip and three pictures (the tool palette copies
// them onto its own buttons; the tool's own button ignores clicks unless its holder shows it as a
// button of its own, as the frame does with the pan tool's), its own button listener
// (triggering it by code selects or deselects the tool) and a timer owner. Exactly one tool at a time
// is the canvas's active tool; only the main component's setActiveTool changes it. Message thread
// only.
#include "imaging/SxBounds.h"
#include "model/LayerTool.h"
#include "model/SxPoint.h"
#include "ui/KitHost.h"
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxTool;

// The point of the tools and of the placement geometry. It is the model's point record: weight
// holds the pen pressure (1 unless the point comes from a pointer event), extra1 the orientation,
// extra2 and extra3 the tilt in x and y. Distances use x and y only.
using SxPenPoint = SxPoint;

// A point at an event's position (canvas coordinates) carrying the event's pen values.
SxPenPoint penPointFromEvent (const juce::MouseEvent& e);
// The event's position as a point with pressure 1 and no pen values.
SxPenPoint eventPosition (const juce::MouseEvent& e);
// The distance between two whole-pixel pointer positions, in floats.
float pointerDistance (juce::Point<int> a, juce::Point<int> b);
// Copies the pen values (pressure, orientation, tilt) of from into to.
void copyPenValues (SxPenPoint& to, const SxPenPoint& from);

// The canvas as a tool sees it: mapping, the pointers that are down, and the view operations. The
// frame's canvas (GenericAppDocument) implements it; tests give tools a fake.
class SxToolCanvas : public SxKitCanvas
{
public:
    // Canvas point to picture point ((p - offset) / zoom) and back; the pen fields are carried.
    virtual SxPoint toImagePoint (const SxPoint& canvasPoint) const = 0;
    virtual SxPoint toScreenPoint (const SxPoint& imagePoint) const = 0;
    using SxKitCanvas::toImagePoint;
    // Canvas pixels per picture pixel.
    virtual float getZoom() const = 0;
    // The shown picture's width and height in pixels; (0, 0) without one.
    virtual SxPoint getImageSize() const = 0;
    // A copy of the pointer events that are down, one per pointer, in the order pressed.
    virtual std::vector<juce::MouseEvent> getPointerEvents() const = 0;
    // Sets the zoom at once, keeping the picture point at the view centre.
    virtual void setZoom (float newZoom) = 0;
    // Zooms to newZoom bringing the canvas point anchor toward the view centre (eased when animate).
    virtual void animateZoomTo (float newZoom, const SxPoint& anchor, bool animate) = 0;
    // The canvas's own fit view, centred.
    virtual void fitToWindow (bool animate) = 0;
    // Pans by delta, keeping part of the picture in view (an axis at its limit gets delta 0).
    virtual void scrollBy (SxPoint& delta) = 0;
    // Drops the canvas's active-tool link when it names tool.
    virtual void forgetTool (SxTool* tool) = 0;
};

// Told of a tool's selection changes.
class SxToolCallback
{
public:
    virtual ~SxToolCallback() = default;
    // Not called by any tool.
    virtual void toolCallbackReserved() {}
    virtual void toolSelectionChanged (SxTool* /*tool*/, bool /*selected*/) {}
};

// As a layer holds it a tool is a LayerTool (owned through the virtual destructor).
class SxTool : public juce::ImageButton, public juce::Button::Listener, public juce::MultiTimer, public LayerTool
{
public:
    // The tool named name with its three button pictures; unselected, no canvas, no listeners.
    SxTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
            const juce::Image& selectedPicture);
    ~SxTool() override;

    bool isSelected() const override { return selected; }
    // Canvas link; the canvas sets itself before each forwarded call.
    void setDocument (SxToolCanvas* canvas) { document = canvas; }
    SxToolCanvas* getDocument() const { return document; }

    virtual void updateMouseCursor() {}
    // Triggered by code: asks the main component to make this tool active, or no tool when it is.
    void buttonClicked (juce::Button*) override;
    // Stores the flag, tells the two listeners, sets the button pictures and, when deselected,
    // gives the canvas the normal cursor (and drops the canvas's link to this tool).
    virtual void setSelected (bool shouldBeSelected);
    // Refreshes every bound control among the tool UI component's children.
    virtual void refreshToolComponents();
    virtual void repaintDocument();
    void timerCallback (int) override {}
    // Called by the canvas before it draws the picture and after it drew the picture and the
    // layer's overlay (skipped while the full-resolution render runs).
    virtual void paintUnderlay (juce::Graphics&) {}
    virtual void paintOverlay (juce::Graphics&, const SxBounds& /*pictureRect*/) {}
    bool keyPressed (const juce::KeyPress&) override { return false; }
    bool keyStateChanged (bool /*isKeyDown*/) override { return false; }
    // Strokes by code, in canvas coordinates (the brush line tool draws them).
    virtual void beginStrokeAt (int /*x*/, int /*y*/) {}
    virtual void continueStrokeTo (int /*x*/, int /*y*/) {}
    virtual void endStrokeAt (int /*x*/, int /*y*/) {}
    // The canvas's own events; the base runs a two-pointer pinch zoom where the host allows it.
    virtual void canvasMouseUp (const juce::MouseEvent&);
    virtual void canvasMouseMove (const juce::MouseEvent&) {}
    virtual void canvasMouseDown (const juce::MouseEvent&);
    virtual void canvasMouseDrag (const juce::MouseEvent&);
    virtual void canvasMouseEnter (const juce::MouseEvent&) {}
    virtual void canvasMouseExit (const juce::MouseEvent&) {}

    // Whether the base pinch runs. Off in this program (it serves plug-in hosts of kinds 5 to 7);
    // the frame turns it on for such a host.
    static void setBasePinchEnabled (bool enabled);
    static bool isBasePinchEnabled();

    // Sets the button's pictures for a selected tool (the selected picture in every state) or an
    // unselected one (normal, over, selected for normal, over, down).
    void showSelectedPictures (bool asSelected);

    const juce::Image& getNormalImage() const { return normalImage; }
    const juce::Image& getOverImage() const { return overImage; }
    const juce::Image& getSelectedImage() const { return selectedImage; }

    SxToolCallback* primaryToolCallback = nullptr; // not owned; the tool strip registers here
    SxToolCanvas* document = nullptr;              // not owned
    SxToolCallback* secondaryToolCallback = nullptr; // not owned; told after the first
    // The container of the tool's own controls ("toolUIComponent", filling whatever parent shows
    // it). The tool owns it; it is never the tool's child.
    SxComponent* toolUIComponent = nullptr;
    bool toolOption1 = false, toolOption2 = false, toolOption3 = false;

protected:
    // The zoom a pinch asks for: the canvas zoom scaled by newDistance / lastDistance, held to
    // [lowest, highest]. A pinch that started with both pointers on one spot (lastDistance not
    // positive) keeps the zoom as it is.
    static float pinchZoom (float zoom, float newDistance, float lastDistance, float lowest, float highest);
    // min (view width x share / picture width, view height x share / picture height); 0 without a
    // canvas or a picture.
    float fitScale (float share) const;

    juce::Image normalImage, overImage, selectedImage;
    SxPenPoint pinchCentre;
    float pinchDistance = 0.0f;
    bool pinchRunning = false;
    bool selected = false;

private:
    std::unique_ptr<SxComponent> ownedToolUI;

    JUCE_DECLARE_NON_COPYABLE (SxTool)
};

// The tool a layer or the layer host holds, as the canvas tool it is (null for null).
inline SxTool* asCanvasTool (LayerTool* tool)
{
    return dynamic_cast<SxTool*> (tool);
}

// The canvas tools among a layer's tools, in order.
inline std::vector<SxTool*> canvasTools (const std::vector<LayerTool*>& tools)
{
    std::vector<SxTool*> result;
    for (LayerTool* tool : tools)
        if (SxTool* canvasTool = asCanvasTool (tool))
            result.push_back (canvasTool);
    return result;
}
