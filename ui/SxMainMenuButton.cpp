/*
 * Draws an icon over a back image that appears only on hover or press, and can report presses to
 * the main component. The mouse handlers pass each event to the base class first, so the button
 * state is current when the receiver reads it during the report.
 */
#include "ui/SxMainMenuButton.h"

#include "ui/KitArtwork.h"
#include "ui/KitHost.h"

SxMainMenuButton::SxMainMenuButton (const juce::String& componentName, const juce::Image& icon,
                                    const juce::String& tooltip)
    : SxImageButton (componentName)
{
    const auto back = sxKitArtwork (sx::kitart::topBarBack);
    const auto pressedBack = sxKitArtwork (sx::kitart::topBarBackPressed);
    // The artwork has twice the pixels of the button's size, hence the halving here and for the
    // icon.
    setSize (back.getWidth() / 2, back.getHeight() / 2);
    setImages (false, true, true, back, 0.0f, juce::Colours::transparentBlack, back, 1.0f,
               juce::Colours::transparentBlack, pressedBack, 1.0f, juce::Colours::transparentBlack, 0.0f);
    setTooltip (tooltip);

    auto* view = new SxImageComponent ({});
    iconView = view;
    view->setImage (icon);
    iconView->setSize (icon.getWidth() / 2, icon.getHeight() / 2);
    iconView->setCentrePosition (getWidth() / 2, getHeight() / 2);
    iconView->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (iconView);
}

void SxMainMenuButton::enablementChanged()
{
    SxImageButton::enablementChanged();
    if (iconView != nullptr)
        iconView->setAlpha (isEnabled() ? 1.0f : 0.35f);
}

void SxMainMenuButton::report()
{
    if (auto* host = getMainComponent())
        host->controlChanged (this);
}

void SxMainMenuButton::mouseDown (const juce::MouseEvent& e)
{
    SxImageButton::mouseDown (e);
    if (reportsPressAndRelease && isEnabled())
    {
        pressed = true;
        report();
    }
}

void SxMainMenuButton::mouseUp (const juce::MouseEvent& e)
{
    SxImageButton::mouseUp (e);
    if (reportsPressAndRelease && isEnabled())
        report();
}

void SxMainMenuButton::mouseExit (const juce::MouseEvent& e)
{
    SxImageButton::mouseExit (e);
    // A release leaves pressed set, so press, release and leave give three reports, while leaving
    // without a press gives none. Clearing it keeps later exits silent.
    if (reportsPressAndRelease && pressed && isEnabled())
    {
        pressed = false;
        report();
    }
}
