#pragma once
// The canvas tool base of the kit and its listener.
#include "imaging/SxBounds.h"
#include "model/LayerTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class GenericAppDocument;
class SxTool;

// A tool's listener: told when the tool is selected or deselected.
class SxToolCallback
{
public:
    virtual ~SxToolCallback() = default;
    // Not called by any tool.
    virtual void toolCallbackReserved() {}
    virtual void toolSelectionChanged (SxTool* /*tool*/, bool /*selected*/) {}
};

// A canvas tool as a layer holds it (a LayerTool: owned through the virtual destructor), as the
// canvas and the main component drive it (the canvas stores itself as the tool's document before
// each call), and as the tool strip shows it: a button with a first listener and controls of its own.
class SxTool : public juce::ImageButton, public LayerTool
{
public:
    ~SxTool() override = default;
    // Whether the tool is the selected (active) tool of the canvas.
    bool isSelected() const override = 0;
    // Stores the flag, updates the button's pictures and tells the listeners that are set.
    virtual void setSelected (bool) {}
    virtual void setDocument (GenericAppDocument*) {}
    virtual void updateMouseCursor() {}
    virtual void canvasMouseDown (const juce::MouseEvent&) {}
    virtual void canvasMouseDrag (const juce::MouseEvent&) {}
    virtual void canvasMouseUp (const juce::MouseEvent&) {}
    virtual void canvasMouseMove (const juce::MouseEvent&) {}
    virtual void canvasMouseEnter (const juce::MouseEvent&) {}
    virtual void canvasMouseExit (const juce::MouseEvent&) {}
    virtual void paintUnderlay (juce::Graphics&) {}
    virtual void paintOverlay (juce::Graphics&, const SxBounds& /*pictureRect*/) {}
    bool keyPressed (const juce::KeyPress&) override { return false; }
    bool keyStateChanged (bool /*isKeyDown*/) override { return false; }

    // The first listener (the tool strip sets itself when it places the tool); not owned.
    SxToolCallback* primaryToolCallback = nullptr;
    // The tool's own controls, shown by the tool strip while the tool is current; not owned by
    // the tool, nor by the strip.
    juce::Component* toolUIComponent = nullptr;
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
