/*
 * Makes the effect's tools and palette and hands them back as plain SxTool and juce::Component
 * pointers, so the effect needs no concrete tool types. Later calls take such an object back by
 * reference and use dynamic_cast to reach the class that does the work; an object of another class
 * is left alone. The kit keeps no pointer to what it makes.
 */
#include "effects/chalkboard/ChalkboardToolKit.h"

#include "effects/chalkboard/EffectArtwork.h"
#include "tools/SxBrushTool.h"
#include "effects/chalkboard/SxFunStuffPlacementTool.h"
#include "tools/SxToolLayoutController.h"
#include "ui/KitHost.h"

ChalkboardToolKit::~ChalkboardToolKit()
{
    // Unregisters only while the registered kit is still this one; a kit constructed later has
    // replaced it and must stay installed.
    if (getEffectToolKit() == this)
        setEffectToolKit (nullptr);
}

SxTool* ChalkboardToolKit::createPlacementTool (const juce::String& name, const juce::String& tooltip,
                                                SxFunStuffPlacementToolCallback& callback)
{
    const juce::Image normal = effectArtwork (effectart::placementTool, false);
    auto* tool = new SxFunStuffPlacementTool (name, normal, normal, effectArtwork (effectart::placementTool, true));
    // The tool keeps only the callback's address, so the callback must outlive the tool's use of
    // it.
    tool->funStuffCallback = &callback;
    tool->outlineAllItems = false;
    tool->setTooltip (tooltip);
    return tool;
}

SxTool* ChalkboardToolKit::createBrushLineTool (const juce::String& name, const juce::String& tooltip, bool erase,
                                                SxBrushLineToolCallback& callback)
{
    const char* picture = erase ? effectart::eraseTool : effectart::brushTool;
    const juce::Image normal = effectArtwork (picture, false);
    auto* tool = new SxBrushLineTool (name, normal, normal, effectArtwork (picture, true), erase);
    tool->lineCallback = &callback;
    tool->setTooltip (tooltip);
    return tool;
}

void ChalkboardToolKit::setBrushSize (SxTool& brushTool, float size)
{
    if (auto* brush = dynamic_cast<SxBrushTool*> (&brushTool))
        brush->setBrushSize (size);
}

void ChalkboardToolKit::setBrushOpacity (SxTool& brushTool, float opacity)
{
    if (auto* brush = dynamic_cast<SxBrushTool*> (&brushTool))
        brush->setBrushOpacity (opacity);
}

void ChalkboardToolKit::selectItem (SxTool& placementTool, SxFunItem* item)
{
    if (auto* tool = dynamic_cast<SxFunStuffPlacementTool*> (&placementTool))
        tool->selectItem (item);
}

GenericAppDocument* ChalkboardToolKit::getCanvas (SxTool&)
{
    // The tool argument is ignored: the canvas comes from the main component, and a missing host
    // or canvas gives nullptr.
    SxKitHost* host = getMainComponent();
    SxKitCanvas* canvas = host != nullptr ? host->getCanvas() : nullptr;
    return canvas != nullptr ? canvas->asDocument() : nullptr;
}

juce::Component* ChalkboardToolKit::createPalette()
{
    return new SxToolLayoutController();
}

void ChalkboardToolKit::addPaletteTool (juce::Component& palette, const juce::String& title, juce::Component* strip,
                                        SxTool* tool)
{
    if (auto* controller = dynamic_cast<SxToolLayoutController*> (&palette))
        controller->addTool (title, strip, tool);
}

void ChalkboardToolKit::selectPaletteTool (juce::Component& palette, int index)
{
    auto* controller = dynamic_cast<SxToolLayoutController*> (&palette);
    // With three entries, indices 0 to 2 pass, while -1 and 3 leave the selection as it is.
    if (controller == nullptr || index < 0 || index >= controller->getNumEntries())
        return;
    // Asking for the entry already current does nothing, so selectEntry runs only for a change.
    if (controller->getCurrentEntry() != controller->getEntry (index))
        controller->selectEntry (controller->getEntry (index));
}

void ChalkboardToolKit::buildPaletteLayout (juce::Component& palette)
{
    if (auto* controller = dynamic_cast<SxToolLayoutController*> (&palette))
        controller->buildLayout();
}
