#pragma once
// What the layer model needs of the UI kit, the canvas tools and the panels, as interfaces only:
// the owner interfaces of the kit's controls that a layer implements, the binding interface of
// bound controls, the canvas tool as a layer holds it, and a factory through which the layer's
// panel pages and layer-panel rows are made. The kit, tools and panels provide the real classes;
// when they land, these declarations give way to theirs.
#include "model/SxBounds.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The kit's binding interfaces, once the kit provides them.
#if __has_include("ui/SxBinding.h")
#include "ui/SxBinding.h"
#else
// Told by a kit control after a user change has been written into the model.
class SxControlChangedCallback
{
public:
    virtual void controlChanged (juce::Component* /*control*/) {}

protected:
    ~SxControlChangedCallback() = default;
};

// A control bound to model values: re-reads them into its display without notifying anybody.
class SxUpdateComponent
{
public:
    virtual ~SxUpdateComponent() = default;
    virtual void updateComponent() = 0;
};
#endif

// The kit's segment-bar, tab-page and combo-box owner interfaces.
#include "ui/SegmentControllerCallback.h"
#include "ui/SxComboBoxCallback.h"
#include "ui/SxMainTabComponentCallback.h"

class GenericImageList;
class SegmentController;
class Layer;

// Told by an image list of the item the user picked (its position in the list's group).
class GenericImageListCallback
{
public:
    virtual ~GenericImageListCallback() = default;
    virtual void imageChosen (GenericImageList* /*list*/, int /*index*/) {}
};

// The canvas-tool protocol (the tool base and its listener interface).
#include "ui/SxTool.h"

// Makes the components a layer's panels consist of. The application installs one; without it a
// layer builds no pages and no layer-panel row.
class LayerUiFactory
{
public:
    virtual ~LayerUiFactory() = default;

    // A new page of an adjustment panel (the kit's tab page), unnamed and unplaced.
    virtual juce::Component* createTabPage (bool headerStyle) = 0;
    // Refreshes every bound control a page holds without notifying anybody.
    virtual void updateTabPage (juce::Component& page) = 0;
    // A new layer-panel row for the layer; with compositeMode set, the row with the blend-mode
    // chooser bound to that int. hideVisibility hides the row's visibility check box.
    virtual juce::Component* createLayerRow (Layer& layer, int* compositeMode, bool hideVisibility) = 0;
};

LayerUiFactory* getLayerUiFactory();
void setLayerUiFactory (LayerUiFactory* factory);
