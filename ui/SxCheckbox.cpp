/*
 * Composes a check box from an image button and a caption label without keeping a checked flag:
 * setChecked swaps the pictures and isChecked compares the one on show. A click reaches
 * buttonClicked from the image button, toggles the state and goes on to the callback. Both
 * pictures must be loaded before the first setChecked.
 */
#include "ui/SxCheckbox.h"

#include "ui/KitArtwork.h"
#include "ui/looks/SxKitPalette.h"

SxCheckbox::SxCheckbox (const juce::String& componentName, const juce::String& caption,
                        SxControlChangedCallback* changedCallback)
    : SxComponent ({})
{
    setName (componentName);
    callback = changedCallback;
    setBounds (0, 0, 190, 31);
    uncheckedImage = sxKitArtwork (sx::kitart::checkboxUnchecked);
    checkedImage = sxKitArtwork (sx::kitart::checkboxChecked);

    imageButton = new SxCheckboxImageButton (componentName);
    addAndMakeVisible (imageButton);
    sxSetBounds (*imageButton, "0,0, parent.width, parent.height");
    setChecked (false);
    imageButton->addListener (this);

    label = new juce::Label ("SxPanelComponentTitleLabel", caption);
    label->setColour (juce::Label::textColourId, juce::Colour (sx::palette::checkboxCaption));
    addAndMakeVisible (label);
    const juce::Font font (11.0f, juce::Font::plain);
    label->setFont (font);
    const int halfFontHeight = static_cast<int> (font.getHeight()) / 2;
    // At the default height of 31, halfFontHeight is 11 / 2 = 5, so the top works out as 14.5 - 13
    // = 1.5.
    sxSetBounds (*label, "parent.height +1, (parent.height/2-1) - (parent.height - " +
                             juce::String (halfFontHeight) + ")/2 , parent.width - " +
                             juce::String (uncheckedImage.getWidth()) + ", parent.height");
    label->setJustificationType (juce::Justification::left);
    label->setInterceptsMouseClicks (false, false);

    // The label was added later and would otherwise lie above the button.
    imageButton->toFront (true);
    setInterceptsMouseClicks (true, false);
}

void SxCheckbox::setChecked (bool shouldBeChecked)
{
    const auto& shown = shouldBeChecked ? checkedImage : uncheckedImage;
    const auto& other = shouldBeChecked ? uncheckedImage : checkedImage;
    const auto none = juce::Colours::transparentBlack;
    imageButton->setImages (false, true, true, shown, 1.0f, none, shown, 1.0f, none, other, 1.0f, none, 0.0f);
}

bool SxCheckbox::isChecked() const
{
    // JUCE images are equal when they share pixel data, so assigning a new checkedImage calls for
    // another setChecked.
    return imageButton->getNormalImage() == checkedImage;
}

void SxCheckbox::buttonClicked (juce::Button*)
{
    // Toggled first, so a callback that asks isChecked gets the new state.
    setChecked (!isChecked());
    if (callback != nullptr)
        callback->controlChanged (this);
}
