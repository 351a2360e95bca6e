#pragma once
// The tool strip of the top bar: the application's tools, then (when asked) the tools of the one
// selected layer, 39 pixels apart; a separator; and an area showing the current tool's own
// controls. The strip places the tools as its children without owning them, becomes each placed
// tool's first listener, and follows their selection. While disabled, a blocking component covers
// it. The main component builds one with its layer manager, rebuilds it whenever it shows an
// effect and disables it while a modal panel is up. Message thread only.
#include "model/LayerUiInterfaces.h"
#include "ui/SxComponent.h"
#include "ui/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LayerManager;

// Interface of the tool strip as the tab stack's companion; nothing in this program calls it.
class SxMainTabControllerCallback
{
public:
    virtual ~SxMainTabControllerCallback() = default;
    virtual void tabControllerNotice() {}
};

class SxToolTabController : public SxComponent,
                            public SxToolCallback,
                            public SxControlChangedCallback,
                            public SxMainTabControllerCallback
{
public:
    explicit SxToolTabController (LayerManager* layerManager);
    ~SxToolTabController() override;

    // Deletes the blocking component; when disabling, covers the strip with a new one. Then the
    // framework's enabled state.
    void setEnabled (bool shouldBeEnabled) override;

    void toolCallbackReserved() override {}
    // Shows the controls of a tool that became selected; an application tool becomes current.
    void toolSelectionChanged (SxTool* tool, bool selected) override;
    void controlChanged (juce::Component*) override {}
    void tabControllerNotice() override {}

    // Places the tools again and picks the current tool (see the .cpp for the rules).
    virtual void rebuildToolInterface (bool includeLayerTools, bool showToolControls);

    SxComponent* blockingComponent = nullptr;   // owned; present only while disabled
    SxComponent* toolInsideComponent = nullptr; // owned; holds the current tool's controls
    LayerManager* layerManager = nullptr;       // not owned
    SxTool* currentTool = nullptr;              // not owned

    static constexpr int toolPitch = 39;

private:
    void placeTool (SxTool& tool, int x);
    void removeToolInside();

    juce::Component* separator = nullptr; // owned
};
