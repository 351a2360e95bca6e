#pragma once
// What the kit's image-list sliders need of the image list (the picture chooser of the panels): the
// list as the sliders configure and drive it, and a factory through which the panels make one. The
// panels install the factory; until they do, a slider builds no list and its image operations do
// nothing.
#include "model/LayerUiInterfaces.h"
#include "ui/SxComponent.h"

#include <functional>

class GenericImageList : public SxComponent
{
public:
    using SxComponent::SxComponent;

    // The items: the pictures of a resource-pack group when databaseName is empty.
    virtual void setContent (const juce::String& groupName, const juce::String& databaseName) = 0;
    // Chooses the item of that name (case ignored; a resource-pack name's extension is dropped).
    virtual void selectItem (const juce::String& itemName) = 0;
    // Builds the chooser again for the list's size and settings.
    virtual void rebuild() = 0;
    // The tooltip of the button that opens a slide-out list.
    virtual void setButtonTooltip (const juce::String&) {}

    int columns = 0;
    int itemSize = 100;
    bool plainPanel = false;
    juce::String title;
    bool itemDisplay = true;                      // every item gets an overlay image
    bool panelDisplay = true;                     // the selection frame is added to the panel
    bool insetItems = false;                      // pictures sit 4 px inside their tiles
    GenericImageListCallback* callback = nullptr; // told of the chosen item; not owned
};

// Makes a list: (flag 1, flag 2, layout expression, flag 3) as the list's constructor takes them.
using GenericImageListFactory =
    std::function<GenericImageList*(bool flag1, bool flag2, const juce::String& layout, bool flag3)>;

// Installs the factory (an empty one removes it).
void setGenericImageListFactory (GenericImageListFactory factory);
// A new list from the installed factory; null without one.
GenericImageList* createGenericImageList (bool flag1, bool flag2, const juce::String& layout, bool flag3);
