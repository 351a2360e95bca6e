#pragma once
// The chalkboard effect's tools as the tools subsystem makes them (the effect's EffectToolKit):
// the fun-stuff placement tool, the paint and erase brush line tools and the tool palette. The
// application installs one for its life. Message thread only.
#include "effects/chalkboard/EffectTools.h"

class ChalkboardToolKit : public EffectToolKit
{
public:
    ChalkboardToolKit() { setEffectToolKit (this); }
    ~ChalkboardToolKit() override;

    SxTool* createPlacementTool (const juce::String& name, const juce::String& tooltip,
                                 SxFunStuffPlacementToolCallback& callback) override;
    SxTool* createBrushLineTool (const juce::String& name, const juce::String& tooltip, bool erase,
                                 SxBrushLineToolCallback& callback) override;
    void setBrushSize (SxTool& brushTool, float size) override;
    void setBrushOpacity (SxTool& brushTool, float opacity) override;
    void selectItem (SxTool& placementTool, SxFunItem* item) override;
    GenericAppDocument* getCanvas (SxTool& placementTool) override;
    juce::Component* createPalette() override;
    void addPaletteTool (juce::Component& palette, const juce::String& title, juce::Component* strip,
                         SxTool* tool) override;
    void selectPaletteTool (juce::Component& palette, int index) override;
    void buildPaletteLayout (juce::Component& palette) override;
};
