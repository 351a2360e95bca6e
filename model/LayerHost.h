#pragma once
// The main component as the layer model sees it: the few operations of the application frame
// that layers and their manager ask for beyond LayerCallback. The frame installs its main
// component with setLayerHost; until then a default host answers with this product's settings
// (no tools, no tool-tab layout, at most 10 layers, undo renders show their status).
#include "imaging/SxBounds.h"

#include <juce_core/juce_core.h>

class LayerTool;

class LayerHost
{
public:
    virtual ~LayerHost() = default;

    virtual LayerTool* getActiveTool() { return nullptr; }
    virtual void setActiveTool (LayerTool*) {}
    virtual LayerTool* getPanTool() { return nullptr; }
    virtual bool usesToolTabLayout() { return false; }
    // Names the folder of the application's data (presets live below it).
    virtual juce::String getApplicationName();
    // Renders and shows an area at once (refused by the frame while a preview render runs);
    // callerFlag reaches the layers as LayerRenderContext::callerFlag.
    virtual void renderArea (const SxBounds* /*area*/, bool /*callerFlag*/) {}
    // Most layers above the photo that a layer preset may leave; -1 for no limit.
    virtual int getMaxLayers() { return 10; }
    virtual bool showsUndoRenderStatus() { return true; }
    // Tells the person why a request was refused, in an alert of that title.
    virtual void showErrorAlert (const juce::String& /*title*/, const juce::String& /*message*/) {}
    // The person is about to add an object to the board the canvas shows: the layers are made to
    // hold that board first where they hold another not shown yet (a preset chosen whose picture
    // has not been drawn gives way), so that the object joins, and is counted on, the board shown.
    virtual void addingToTheBoardShown() {}
};

// The installed host, or the default one; never null.
LayerHost& getLayerHost();
// Installs a host (null restores the default). Call on the message thread.
void setLayerHost (LayerHost* host);
