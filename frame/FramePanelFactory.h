#pragma once
// The components a layer's panels consist of, as the frame makes them: each control page is one of
// the kit's tab pages (a scrollable column with its own tab). The frame installs it when nothing
// else has; layer-panel rows come with the layer panel.
#include "model/LayerUiInterfaces.h"

class FramePanelFactory : public LayerUiFactory
{
public:
    juce::Component* createTabPage (bool headerStyle) override;
    void updateTabPage (juce::Component& page) override;
    juce::Component* createLayerRow (Layer&, int*, bool) override { return nullptr; }
};
