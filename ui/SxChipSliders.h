#pragma once
// Slider controls with a colour chip or an image-list chooser beside the slider.
//
// - SxColorChipSelectionSlider: caption, slider and a colour chip bound to a packed colour; every
//   colour the user picks is stored (also when unchanged) and reported to changeCallback.
// - SxColorChipImageListSlider: caption, slider, chip and an image list of a resource group; the
//   chosen colour is stored and passed on to colorCallback.
// - SxLabelImageListSlider: caption, slider and an image list; updateComponent also chooses the
//   item named by boundItemName. Built with an empty caption it is a bare SxSlider.
//
// The image lists come from the panels' factory (ui/GenericImageListInterface.h); without one the
// controls have no list and their image operations do nothing. Message thread only.
#include "ui/GenericImageListInterface.h"
#include "ui/SxColorPicker.h"
#include "ui/SxSlider.h"

class SxColorChipSelectionSlider : public SxSlider, public SxColorPickerCallback
{
public:
    SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                const juce::String& caption, SxPackedColor* boundColor, bool dialogMode,
                                bool compact);

    void updateComponent() override;
    void colorChanged (juce::Button* picker, SxPackedColor colour) override;

    SxColorPicker* colorPicker = nullptr;
    SxControlChangedCallback* changeCallback = nullptr; // not owned
    juce::Label* captionLabel = nullptr;
    SxPackedColor* boundColor = nullptr;
};

class SxColorChipImageListSlider : public SxSlider, public SxColorPickerCallback
{
public:
    SxColorChipImageListSlider (const juce::String& name, juce::Component* popupParent,
                                const juce::String& caption, SxPackedColor* boundColor,
                                const juce::String& groupName, const juce::String& listTitle,
                                bool dialogMode);

    void updateComponent() override;
    virtual void selectImage (const juce::String& itemName);
    void colorChanged (juce::Button* picker, SxPackedColor colour) override;

    GenericImageList* imageList = nullptr; // a child; null without the panels' factory
    SxColorPicker* colorPicker = nullptr;
    SxColorPickerCallback* colorCallback = nullptr; // not owned
    SxPackedColor* boundColor = nullptr;
};

class SxLabelImageListSlider : public SxSlider
{
public:
    SxLabelImageListSlider (const juce::String& name, juce::Component* popupParent,
                            const juce::String& caption, const juce::String& groupName,
                            const juce::String& listTitle, bool listFlag1, bool listFlag2,
                            const juce::String& listLayout, bool itemDisplay, bool panelDisplay,
                            bool compact);

    void updateComponent() override;
    virtual void selectImage (const juce::String& itemName);

    GenericImageList* imageList = nullptr; // a child; null with an empty caption or no factory
    juce::String* boundItemName = nullptr; // not owned
    juce::Label* captionLabel = nullptr;
};

// The packed colour a chip shows until its control's first updateComponent.
inline constexpr SxPackedColor sxChipStartColour = sxPackColor (135, 206, 250, 255);
