/*
 * Assembles slider rows that carry a colour chip, an image list or both at their right end. Shared
 * helpers create and place these children, and the constructors differ mainly in layout and flags.
 * A picked colour travels from the chip to colorChanged, which writes it to the bound value, tells
 * the listener and then calls updateComponent to bring the chip back in line with that value.
 * Image choices go the other way, from selectImage into the list. Bound pointers, listeners and
 * the list may each be null.
 */
#include "ui/SxChipSliders.h"

#include "ui/BoundsExpression.h"

namespace
{
SxColorPicker* addChip (SxSlider& control, const juce::String& name, bool dialogMode,
                        const juce::String& layout, SxColorPickerCallback* callback)
{
    auto* chip = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, dialogMode);
    control.addAndMakeVisible (chip);
    sxSetBounds (*chip, layout);
    chip->callback = callback;
    chip->setPackedColor (sxChipStartColour);
    return chip;
}

// A list of a resource group, 3 columns of 65-pixel items in a plain panel, sized 50 x 50 and
// rebuilt, then placed; null without the panels' factory.
GenericImageList* addImageList (SxSlider& control, bool flag1, bool flag2, const juce::String& listLayout,
                                const juce::String& groupName, const juce::String& title,
                                const juce::String& layout,
                                const std::function<void (GenericImageList&)>& configure)
{
    // The caller stores a null result as it is, which is why each selectImage tests imageList
    // before using it.
    auto* list = createGenericImageList (flag1, flag2, listLayout, false);
    if (list == nullptr)
        return nullptr;
    control.addAndMakeVisible (list);
    list->setContent (groupName, {});
    list->columns = 3;
    list->itemSize = 65;
    list->plainPanel = true;
    list->title = title;
    // Runs after the common settings, so the caller can override them, and before rebuild, so its
    // values are in place by then.
    configure (*list);
    list->setSize (50, 50);
    list->rebuild();
    sxSetBounds (*list, layout);
    return list;
}

// Without a bound colour the chip keeps the colour it has and is only repainted.
void refreshChip (SxColorPicker& chip, const SxPackedColor* colour)
{
    if (colour != nullptr)
        chip.setPackedColor (*colour);
    chip.repaint();
}
} // namespace

//==============================================================================
SxColorChipSelectionSlider::SxColorChipSelectionSlider (const juce::String& name,
                                                        juce::Component* popupParent,
                                                        const juce::String& caption, SxPackedColor* colour,
                                                        bool dialogMode, bool compact)
    : SxSlider (name, popupParent), boundColor (colour)
{
    setBounds ("0, 0, left + parent.width, top + 44");
    captionLabel = sxAddSliderCaption (*this, new juce::Label ("SxLabelSliderLabel", caption));
    captionLabel->setBounds (0, compact ? 5 : 0, 190, 23);
    // The third and fourth terms are the right and bottom edges, and left stands for the first
    // term. In a control 300 wide, the compact slider runs from 60 to 240 and the other from 5 to
    // 5 + 300 - 55 = 250; the chip takes 255 to 299 in both layouts.
    sxSetBounds (*slider, compact ? "60, 0, parent.width - 5 - 55, top + 34"
                                  : "5, 10, left + parent.width - 5 - 50, top + 34");
    colorPicker = addChip (*this, name, dialogMode,
                           compact ? "parent.width - 1 - 44, 6, left + 44, top + 23"
                                   : "parent.width - 1 - 44, 16, left + 44, top + 23",
                           this);
}

void SxColorChipSelectionSlider::updateComponent()
{
    SxSlider::updateComponent();
    refreshChip (*colorPicker, boundColor);
}

void SxColorChipSelectionSlider::colorChanged (juce::Button*, SxPackedColor colour)
{
    if (boundColor != nullptr)
    {
        // The guard lives only for this write, so changeCallback runs after it has been released.
        auto guard = sxLockBoundModel (*this);
        *boundColor = colour;
    }
    if (changeCallback != nullptr)
        changeCallback->controlChanged (this);
    // Comes last so that the chip shows what the bound colour holds after the listener has run,
    // including a change the listener made to it.
    updateComponent();
}

//==============================================================================
SxColorChipImageListSlider::SxColorChipImageListSlider (const juce::String& name,
                                                        juce::Component* popupParent,
                                                        const juce::String& caption, SxPackedColor* colour,
                                                        const juce::String& groupName,
                                                        const juce::String& listTitle, bool dialogMode)
    : SxSlider (name, popupParent), boundColor (colour)
{
    setBounds ("0, 0, left + parent.width, top + 60");
    // The null result is kept without further handling; the chip and slider are placed as if the
    // list were there, so its space stays empty.
    imageList =
        addImageList (*this, dialogMode, false, "0, 0, left + parent.width, top + parent.height", groupName,
                      listTitle, "parent.width - 50 - 5, 10, left + 50, top + 50", [] (GenericImageList&) {});
    colorPicker = addChip (*this, name, dialogMode, "parent.width - 50 - 55, 25, left + 44, top + 23", this);
    auto* label = sxAddSliderCaption (*this, new juce::Label ("SxLabelSliderLabel", caption));
    label->setBounds (0, 10, 190, 23);
    // In a control 300 wide, the slider ends at 5 + 300 - 122 = 183, the chip takes 195 to 239 and
    // the list 245 to 295. The three layouts share these offsets, so widening one child means
    // moving its neighbours.
    sxSetBounds (*slider, "5, 20, left + parent.width - 10 - 50 - 60 - 2, top + 34");
}

void SxColorChipImageListSlider::updateComponent()
{
    SxSlider::updateComponent();
    refreshChip (*colorPicker, boundColor);
}

void SxColorChipImageListSlider::selectImage (const juce::String& itemName)
{
    if (imageList != nullptr)
        imageList->selectItem (itemName);
}

// The new colour is stored before the listener hears of it, so a listener that reads the bound
// value finds the pick already there. With no bound colour the pick is still reported.
void SxColorChipImageListSlider::colorChanged (juce::Button*, SxPackedColor colour)
{
    if (boundColor != nullptr)
    {
        auto guard = sxLockBoundModel (*this);
        *boundColor = colour;
    }
    // Passes on this control's own chip as the sender, not the button argument.
    if (colorCallback != nullptr)
        colorCallback->colorChanged (colorPicker, colour);
    updateComponent();
}

//==============================================================================
SxLabelImageListSlider::SxLabelImageListSlider (const juce::String& name, juce::Component* popupParent,
                                                const juce::String& caption, const juce::String& groupName,
                                                const juce::String& listTitle, bool listFlag1, bool listFlag2,
                                                const juce::String& listLayout, bool itemDisplay,
                                                bool panelDisplay, bool compact)
    : SxSlider (name, popupParent)
{
    // Leaves captionLabel and imageList null and sets no bounds here, so code that uses either
    // pointer has to allow for null. updateComponent still works, because selectImage ignores a
    // missing list.
    if (caption.isEmpty())
        return;
    setBounds (compact ? "0, 3, left + parent.width, top + 50" : "0, 0, left + parent.width, top + 60");
    captionLabel = sxAddSliderCaption (*this, new juce::Label ("SxLabelImageListSliderLabel", caption));
    if (compact)
        captionLabel->setBounds (0, 10, 95, 23);
    else
        captionLabel->setBounds (0, 5, 190, 23);
    // In a control 300 wide, the slider runs from 100 to 240 when compact and from 5 to 245
    // otherwise, while the list takes 249 to 299 in both.
    sxSetBounds (*slider, compact ? "100, 8, parent.width - 50 - 10, top + 34"
                                  : "5, 18, left + parent.width - 50 - 10, top + 34");
    imageList = addImageList (*this, listFlag1, listFlag2, listLayout, groupName, listTitle,
                              compact ? "parent.width - 50 - 1, 0, left + 50, top + 50"
                                      : "parent.width - 50 - 1, 10, left + 50, top + 50",
                              [&] (GenericImageList& list)
                              {
                                  // Capturing by reference is sound here because addImageList
                                  // calls the lambda before it returns and does not store it.
                                  list.setName (name);
                                  list.itemDisplay = itemDisplay;
                                  list.panelDisplay = panelDisplay;
                              });
}

void SxLabelImageListSlider::updateComponent()
{
    SxSlider::updateComponent();
    // A null binding leaves the list's current choice alone. The call is virtual, so a subclass
    // that overrides selectImage also sees these updates.
    if (boundItemName != nullptr)
        selectImage (juce::String (*boundItemName));
}

void SxLabelImageListSlider::selectImage (const juce::String& itemName)
{
    if (imageList != nullptr)
        imageList->selectItem (itemName);
}
