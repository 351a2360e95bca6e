#pragma once
// The components a layer's panels consist of, as the frame makes them: each control page is one of
// the kit's tab pages (a scrollable column with its own tab). The frame installs it when nothing
// else has; and the layer panel's rows.
#include "model/LayerUiInterfaces.h"

class FramePanelFactory : public LayerUiFactory
{
public:
    juce::Component* createTabPage (bool headerStyle) override;
    void updateTabPage (juce::Component& page) override;
    // The layer panel's row for the layer (LayerItem, or CompositeModeLayerItem with a mode).
    juce::Component* createLayerRow (Layer& layer, int* compositeMode, bool hideVisibility) override;
};
