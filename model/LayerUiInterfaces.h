#pragma once
// What the layer model needs of the UI kit and the panels, as interfaces only: the owner
// interfaces of the kit's controls that a layer implements, the binding interface of bound
// controls, the canvas tool as a layer holds it, and a factory through which the layer's panel
// pages and layer-panel rows are made. The kit and the panels provide the real classes.
#include "imaging/SxBounds.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The kit's binding interfaces.
#include "model/SxBinding.h"

// The kit's segment-bar, tab-page and combo-box owner interfaces.
#include "model/SegmentControllerCallback.h"
#include "model/SxComboBoxCallback.h"
#include "model/SxMainTabComponentCallback.h"

// The canvas tool as a layer holds it.
#include "model/LayerTool.h"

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
