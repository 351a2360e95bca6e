#pragma once
// What the chalkboard effect needs of the canvas tools, as interfaces the tools implement:
//
// - SxFunStuffPlacementToolCallback: how the placement tool works on the effect's placed objects
//   (the effect implements it).
// - EffectToolKit: how the effect makes its three tools and their palette for its tool panel, and
//   the few operations it asks of them afterwards. The tools install one (setEffectToolKit); without
//   it the tool panel holds its option strips but no tools.
//
// Message thread only.
#include "imaging/SxBounds.h"
#include "model/SxPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>
#include <vector>

class GenericAppDocument;
class SxFunItem;
class SxTool;
class SxBrushLineToolCallback;

class SxFunStuffPlacementToolCallback
{
public:
    virtual ~SxFunStuffPlacementToolCallback() = default;

    // The tool moved, scaled or turned the object (changed false: nothing changed after all);
    // oldPlacement is the placement before, dirtyArea the picture area to redraw.
    virtual void placementChanged (SxTool* /*tool*/, SxFunItem* /*item*/, const SxPlacement& /*oldPlacement*/,
                                   const SxBounds& /*dirtyArea*/, bool /*changed*/)
    {
    }
    // The objects the tool works on, bottom first.
    virtual std::vector<SxFunItem*>& getItems (SxTool* tool) = 0;
    // The tool's delete button; the callback deletes the object.
    virtual void deleteItem (SxFunItem* /*item*/) {}
    // The tool selected the object (null: none).
    virtual SxFunItem* itemSelected (SxTool* /*tool*/, SxFunItem* item) { return item; }
    // The tool's fit button.
    virtual void fitItem (SxFunItem* /*item*/) {}
    // Whether the tool may render while a drag runs.
    virtual bool allowsLiveRedraw() { return false; }
    // Whether another object may join the list (the tool's duplicate button); when not, the
    // callback has told the person why.
    virtual bool allowsNewItem() { return true; }
    // The lock of the render passes that read the objects (for the effect, the stack's render
    // lock): the tool holds it while it changes the list or an object's geometry or selection,
    // and only then. An empty lock here.
    virtual std::unique_lock<std::recursive_mutex> lockItemsAgainstRendering() { return {}; }
    virtual void placementCallbackReserved() {}
};

// The effect's tools as the tools subsystem makes them. Each made tool and palette is owned by
// the caller (the effect deletes its tools in removeControls; the palette belongs to the component
// tree it is added to).
class EffectToolKit
{
public:
    virtual ~EffectToolKit() = default;

    // The fun-stuff placement tool: name, tooltip, working on the main component's canvas, not
    // outlining unselected objects.
    virtual SxTool* createPlacementTool (const juce::String& name, const juce::String& tooltip,
                                         SxFunStuffPlacementToolCallback& callback) = 0;
    // A brush tool that sends its stroke segments to callback; erase chooses the erase mode.
    virtual SxTool* createBrushLineTool (const juce::String& name, const juce::String& tooltip, bool erase,
                                         SxBrushLineToolCallback& callback) = 0;
    virtual void setBrushSize (SxTool& brushTool, float size) = 0;
    virtual void setBrushOpacity (SxTool& brushTool, float opacity) = 0;
    // Makes the object the only selected one of the placement tool, which reports the selection
    // to its callback.
    virtual void selectItem (SxTool& placementTool, SxFunItem* item) = 0;
    // The canvas the placement tool works on, or null.
    virtual GenericAppDocument* getCanvas (SxTool& placementTool) = 0;

    // A new, empty tool palette.
    virtual juce::Component* createPalette() = 0;
    // Appends a tool with its title and option strip (the strip is shown while the tool is current).
    virtual void addPaletteTool (juce::Component& palette, const juce::String& title, juce::Component* strip,
                                 SxTool* tool) = 0;
    // Makes entry index current: its strip shows and its tool becomes the canvas's active tool.
    virtual void selectPaletteTool (juce::Component& palette, int index) = 0;
    virtual void buildPaletteLayout (juce::Component& palette) = 0;
};

// The installed kit, or null.
EffectToolKit* getEffectToolKit();
// Installs a kit (null removes it); not owned.
void setEffectToolKit (EffectToolKit* kit);
