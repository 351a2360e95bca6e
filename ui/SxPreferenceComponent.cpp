/*
 * Reads the user settings once, in the constructor, to fill the panel's controls, and from then on
 * runs on callbacks. Changes to the check boxes and the chip come to controlChanged, which stores
 * them, saves and repaints the host; clicks on the two buttons come to buttonClicked, and
 * keyPressed sends Escape and Return there too, so keys and mouse share one way to close. The chip
 * is given the address of backgroundColour, and controlChanged takes the new colour from that
 * field. Host and settings are looked up afresh on each use and may be null.
 */
#include "ui/SxPreferenceComponent.h"

#include "ui/KitArtwork.h"
#include "ui/KitHost.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxImageButtons.h"
#include "platform/SettingsFiles.h"

namespace
{
// Null when there is no main component. The constructor then falls back to defaults, and
// controlChanged does nothing.
sx::SettingsFile* userSettings()
{
    auto* host = getMainComponent();
    return host != nullptr ? host->getApplicationProperties().getUserSettings() : nullptr;
}

void addFill (SxComponent& panel, int grey, const juce::String& layout)
{
    auto* fill = new SxColorComponent();
    fill->setPackedColor (sxPackColor (grey, grey, grey, 255));
    panel.addAndMakeVisible (fill);
    fill->setBounds (layout);
}

juce::Label* addCaption (juce::Component& parent, const juce::String& name, const juce::String& text)
{
    auto* label = new juce::Label (name, text);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    parent.addAndMakeVisible (label);
    label->setSize (190, 23);
    return label;
}
} // namespace

SxPreferenceComponent::SxPreferenceComponent() : SxComponent ({})
{
    // Added before the controls, so both fills lie behind them. The lighter one leaves a 4 pixel
    // edge of the darker at the left, right and bottom, none at the top: in a panel 300 wide it
    // runs from x 4 to 296.
    addFill (*this, 45, "0, 0, left + parent.width, top + parent.height");
    addFill (*this, 65, "4, 0, left + parent.width - 8, top + parent.height - 4");

    auto* saveInfo = addCaption (*this, "SxPreferenceComponentLabel", "Save Info:");
    sxSetBounds (*saveInfo, "5, 30, left + 190, top + 23");
    saveInfo->setJustificationType (juce::Justification::centredLeft);

    auto* settings = userSettings();
    // True both without settings and when the key was never stored, so a first run starts with the
    // image's location.
    const bool useImageLocation = settings == nullptr || settings->getBoolValue ("useImageLocation", true);
    imageLocationBox = new SxCheckbox ("useImageLocationCheckbox", "Use Image Location", this);
    addAndMakeVisible (imageLocationBox);
    imageLocationBox->setBounds (25, 55, 180, 15);
    saveLocationBox = new SxCheckbox ("useSaveLocationCheckbox", "Last Saved Location", this);
    addAndMakeVisible (saveLocationBox);
    saveLocationBox->setBounds (25, 73, 180, 15);
    (useImageLocation ? imageLocationBox : saveLocationBox)->setChecked (true);

    toolTipsBox = new SxCheckbox ("showTooltips", "Show Tooltips", this);
    addAndMakeVisible (toolTipsBox);
    toolTipsBox->setBounds (25, 100, 180, 15);
    toolTipsBox->setChecked (settings == nullptr || settings->getBoolValue ("showToolTips", true));

    // Clamped because a stored number can be out of range: 300 becomes 255 and -5 becomes 0. The
    // fallbacks used below give white with alpha 0, fully transparent.
    const auto byte = [settings] (const char* key, int fallback)
    { return juce::jlimit (0, 255, settings != nullptr ? settings->getIntValue (key, fallback) : fallback); };
    backgroundColour = sxPackColor (byte ("backgroundColor.red", 255), byte ("backgroundColor.green", 255),
                                    byte ("backgroundColor.blue", 255), byte ("backgroundColor.alpha", 0));

    // Keeps a pointer to the member, so the stored colour has to be in it before updateComponent
    // below.
    colourChip =
        new SxLabelColorPicker ("backgroundColorChip", "Background Color", &backgroundColour, false, false);
    colourChip->picker->setShowsAlpha (true);
    sxClearPositioner (*colourChip);
    // 20 pixels wider to the left than the chip's 120 need, so that its right-aligned caption
    // is not cut off at the left edge; the chip itself stays at x 266.
    colourChip->setBounds (150, 52, 140, 35);
    addAndMakeVisible (colourChip);
    colourChip->changeCallback = this;
    colourChip->updateComponent();

    const auto bar = sxKitArtwork (sx::kitart::rebuildBar);
    const auto barPressed = sxKitArtwork (sx::kitart::rebuildBarPressed);
    // Half the picture's pixel size: a picture of 400 by 60 gives a button of 200 by 30.
    const int w = bar.getWidth() / 2, h = bar.getHeight() / 2;
    auto* rebuild = new SxImageButton ("rebuildButton");
    addAndMakeVisible (rebuild);
    rebuild->setSize (w, h);
    const juce::Colour none (0x00000000);
    // One picture serves for rest and hover, at opacity 0.9 and 1.0, so the button brightens under
    // the pointer. The transparent overlay colours add no tint.
    rebuild->setImages (false, true, true, bar, 0.9f, none, bar, 1.0f, none, barPressed, 1.0f, none, 0.0f);
    // Centred through the button's own width: 200 wide in a parent of 500 gives 250 - 100, so x is
    // 150.
    sxSetBounds (*rebuild, "(parent.width / 2) - (width / 2), parent.height - 72, left + " +
                               juce::String (w) + ", top + " + juce::String (h));
    rebuild->setTooltip ("Click to rebuild the default presets, will not overwrite custom ones.");
    rebuild->addListener (this);
    auto* rebuildLabel = addCaption (*rebuild, "rebuildLabel", "Rebuild Default Presets");
    rebuildLabel->setCentreRelative (0.5f, 0.45f);
    rebuildLabel->setJustificationType (juce::Justification::centred);
    // The caption lies over the button and would otherwise take the clicks meant for it.
    rebuildLabel->setInterceptsMouseClicks (false, false);

    auto* done = new SxThreeImageButton ("savePreferenceDoneButton", "Done", false);
    addAndMakeVisible (done);
    sxSetBounds (*done, "(parent.width / 2) - (width / 2), parent.height - 33, left + 92, top + 23");
    done->addListener (this);
    done->setDrawnAsDefault (true);
    doneButton = done;

    // Tab goes down the left column, then to the chip, the rebuild button and Done, and stays inside.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
    // Counted from 1, since JUCE treats an explicit order of 0 as none set and puts such
    // components last.
    int order = 0;
    for (juce::Component* control : std::initializer_list<juce::Component*>{
             imageLocationBox, saveLocationBox, toolTipsBox, colourChip, rebuild, done})
        control->setExplicitFocusOrder (++order);
    // Round a check box's picture and caption, clear of the chip's caption beside them.
    for (auto* box : {imageLocationBox, saveLocationBox, toolTipsBox})
        focusRings.ring (*box->imageButton, 3.0f,
                         box->label->getX() + box->label->getFont().getStringWidth (box->label->getText()) +
                             12);
    focusRings.ring (*colourChip); // round the chip and its caption: the chip's own white edge would hide it
    focusRings.ring (*rebuild, 6.0f);
    focusRings.ring (*done, 11.0f);
}

bool SxPreferenceComponent::keyPressed (const juce::KeyPress& key)
{
    if (doneButton == nullptr)
        return false;
    if (key == juce::KeyPress (juce::KeyPress::escapeKey) ||
        key == juce::KeyPress (juce::KeyPress::returnKey))
    {
        // Passes the Done button itself, so buttonClicked sees the same name as after a mouse
        // click.
        buttonClicked (doneButton);
        return true;
    }
    // Tab and Shift+Tab go round the panel (the main component would take Tab for its panels).
    if (key.getKeyCode() == juce::KeyPress::tabKey && !key.getModifiers().isCommandDown() &&
        !key.getModifiers().isAltDown())
    {
        const bool forwards = !key.getModifiers().isShiftDown();
        // With the focus on the panel itself or outside it there is no sibling to move from: Tab
        // then enters at the first control and Shift+Tab at the last.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && isParentOf (focused))
            focused->moveKeyboardFocusToSibling (forwards);
        else if (auto traverser = createKeyboardFocusTraverser())
        {
            const auto all = traverser->getAllComponents (this);
            if (!all.empty())
                (forwards ? all.front() : all.back())->grabKeyboardFocus();
        }
        // Taken even if no control accepted the focus, so that Tab never travels on to the
        // parents.
        return true;
    }
    return false;
}

void SxPreferenceComponent::buttonClicked (juce::Button* button)
{
    auto* host = getMainComponent();
    if (button == nullptr || host == nullptr)
        return;
    const auto name = button->getName();
    // The host gets the button and closes the sheet, so nothing of the panel is used after this
    // call.
    if (name == "savePreferenceDoneButton" || name == "cancelPreferenceButton")
        host->controlChanged (button);
    else if (name == "rebuildButton")
        host->rebuildDefaultPresets();
}

void SxPreferenceComponent::controlChanged (juce::Component* control)
{
    auto* host = getMainComponent();
    auto* settings = userSettings();
    if (control == nullptr || host == nullptr || settings == nullptr)
        return;
    if (control->getName() == "showTooltips")
    {
        settings->setValue ("showToolTips", toolTipsBox->isChecked());
        if (settings->getBoolValue ("showToolTips", true))
            host->enableToolTips();
        else
            host->disableToolTips();
    }
    else if (control == imageLocationBox || control == saveLocationBox)
    {
        const bool useImageLocation = control == imageLocationBox;
        // Both boxes are set whichever was clicked, so clicking the one already checked leaves it
        // checked instead of clearing both.
        imageLocationBox->setChecked (useImageLocation);
        saveLocationBox->setChecked (!useImageLocation);
        host->useImageLocation = useImageLocation;
        settings->setValue ("useImageLocation", useImageLocation);
    }
    else if (control->getName() == "backgroundColorChip")
    {
        // Stored as four numbers under the keys the constructor reads; opaque red is 255, 0, 0
        // with alpha 255.
        settings->setValue ("backgroundColor.red", sxRed (backgroundColour));
        settings->setValue ("backgroundColor.blue", sxBlue (backgroundColour));
        settings->setValue ("backgroundColor.green", sxGreen (backgroundColour));
        settings->setValue ("backgroundColor.alpha", sxAlpha (backgroundColour));
    }
    sx::saveSettings (*settings);
    host->asComponent().repaint();
}
