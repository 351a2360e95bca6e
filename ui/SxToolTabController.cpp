#include "ui/SxToolTabController.h"

#include "model/Layer.h"
#include "model/LayerManager.h"
#include "ui/BoundsExpression.h"
#include "ui/KitHost.h"
#include "ui/SxImageButtons.h"
#include "ui/KitArtwork.h"

#include <algorithm>

namespace
{
bool listHolds (const std::vector<SxTool*>& tools, const SxTool* tool)
{
    return tool != nullptr && std::find (tools.begin(), tools.end(), tool) != tools.end();
}
} // namespace

SxToolTabController::SxToolTabController (LayerManager* manager) : SxComponent ({}), layerManager (manager) {}

SxToolTabController::~SxToolTabController()
{
    removeAllChildren(); // the tools belong to the main component and the layers
    delete blockingComponent;
    removeToolInside();
    delete separator;
}

void SxToolTabController::setEnabled (bool shouldBeEnabled)
{
    delete blockingComponent;
    blockingComponent = nullptr;
    if (!shouldBeEnabled)
    {
        blockingComponent = new SxComponent ("blockingComponent");
        addAndMakeVisible (blockingComponent);
        blockingComponent->setBounds ("0, 0, left + parent.width, top + parent.height");
    }
    SxComponent::setEnabled (shouldBeEnabled);
}

void SxToolTabController::removeToolInside()
{
    if (toolInsideComponent == nullptr)
        return;
    toolInsideComponent->removeAllChildren(); // the tools' own controls belong to their tools
    delete toolInsideComponent;
    toolInsideComponent = nullptr;
}

void SxToolTabController::placeTool (SxTool& tool, int x)
{
    addAndMakeVisible (&tool);
    tool.toFront (false);
    tool.primaryToolCallback = this;
    sxSetBounds (tool, juce::String::formatted ("%d, 3, left + 24, top + 24", x));
}

// In order: take every child off (deleting none); with no tool at all, stop. Keep the current tool
// only while it is an application tool or a tool of the one selected layer; a layer with an active
// tool replaces it unless it is selected; with none, take the default tool, else the layer's first
// tool. Place the application tools, then the layer's (when asked), a separator, and a new area
// for the current tool's controls (shown when asked); finally make the current tool the canvas's
// active tool and show its controls.
void SxToolTabController::rebuildToolInterface (bool includeLayerTools, bool showToolControls)
{
    removeAllChildren();
    auto* host = getMainComponent();
    const std::vector<SxTool*> appTools =
        host != nullptr ? host->getApplicationTools() : std::vector<SxTool*>();
    Layer* layer = nullptr;
    if (layerManager != nullptr && layerManager->getSelectedLayers().size() == 1)
        layer = layerManager->getSelectedLayer();
    const std::vector<SxTool*> layerTools =
        layer != nullptr ? canvasTools (layer->getTools()) : std::vector<SxTool*>();

    if (appTools.empty() && layerTools.empty())
        return;

    if (!listHolds (appTools, currentTool) && !listHolds (layerTools, currentTool))
        currentTool = nullptr;
    if (layer != nullptr && asCanvasTool (layer->getCurrentTool()) != nullptr)
        if (currentTool == nullptr || !currentTool->isSelected())
            currentTool = asCanvasTool (layer->getCurrentTool());
    if (currentTool == nullptr)
    {
        currentTool = host != nullptr ? host->getDefaultTool() : nullptr;
        if (currentTool == nullptr && !layerTools.empty())
            currentTool = layerTools.front();
    }

    int x = 0;
    for (auto* tool : appTools)
    {
        placeTool (*tool, x);
        x += toolPitch;
    }
    if (includeLayerTools)
    {
        for (auto* tool : layerTools)
        {
            placeTool (*tool, x);
            x += toolPitch;
        }
    }

    delete separator;
    auto* line = new SxImageComponent (juce::String());
    line->setImage (sxKitArtwork (sx::kitart::toolSeparator), juce::RectanglePlacement::stretchToFit);
    line->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (line);
    sxSetBounds (*line, juce::String::formatted ("%d, 3, left + 2, top + 23", x + 3));
    separator = line;

    removeToolInside();
    toolInsideComponent = new SxComponent ("toolInsideUIComponent");
    toolInsideComponent->setBounds (
        juce::String::formatted ("%d, 0, left + parent.width, top + 24 + 3", x + 23));
    addAndMakeVisible (toolInsideComponent);
    toolInsideComponent->setVisible (showToolControls);

    if (currentTool != nullptr)
    {
        if (host != nullptr)
            host->setActiveTool (currentTool);
        if (currentTool->toolUIComponent != nullptr)
            toolInsideComponent->addAndMakeVisible (currentTool->toolUIComponent);
    }
}

void SxToolTabController::toolSelectionChanged (SxTool* tool, bool selected)
{
    if (toolInsideComponent == nullptr)
        return;
    toolInsideComponent->removeAllChildren();
    if (!selected || tool == nullptr)
        return;
    auto* host = getMainComponent();
    if (host != nullptr && listHolds (host->getApplicationTools(), tool))
        currentTool = tool;
    if (tool->toolUIComponent != nullptr)
        toolInsideComponent->addAndMakeVisible (tool->toolUIComponent);
}
