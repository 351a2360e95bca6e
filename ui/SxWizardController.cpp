/*
 * Shows a one-page picture overlay as a modal panel and removes it on a press or key. show asks
 * isDue first, then attaches the overlay, records it as seen and opens the panel; both input
 * handlers end in close, which destroys the object.
 */
#include "ui/SxWizardController.h"

#include "ui/KitHost.h"
#include "ui/ModalPanelEnd.h"
#include "ui/SxFocusReturn.h"
#include "ui/looks/SxKitPalette.h"

SxWizardController* SxWizardController::show (const juce::Image& picture, const juce::String& name,
                                              bool force)
{
    if (!isDue (name, force))
        return nullptr;
    // Needs no null check, since isDue is false without a host, even when forced.
    auto* host = getMainComponent();
    auto* settings = host->getApplicationProperties().getUserSettings();
    const auto key = settingKey (name);

    auto* overlay = new SxWizardController (picture);
    host->asComponent().addAndMakeVisible (overlay);
    overlay->setBounds ("0, 0, left + parent.width, top + parent.height");
    overlay->repaint();
    // Written on showing, not on closing, and for forced showings too.
    if (settings != nullptr)
        settings->setValue (key, false);
    host->showModalPanel (overlay, false);
    sxTakeKeyboardFocus (*overlay); // the keys reach the tips before anything was clicked
    return overlay;
}

bool SxWizardController::isDue (const juce::String& name, bool force)
{
    auto* host = getMainComponent();
    if (host == nullptr)
        return false;
    auto* settings = host->getApplicationProperties().getUserSettings();
    // Without a settings store nothing can be remembered, so the tips are due each time.
    return force || settings == nullptr || settings->getBoolValue (settingKey (name), true);
}

SxWizardController::SxWizardController (const juce::Image& picture) : SxComponent ({}), image (picture) {}

SxWizardController::~SxWizardController()
{
    sxCloseModalPanelIfModal (*this);
}

juce::Rectangle<int> SxWizardController::pictureArea (int width, int height, const juce::Image& picture)
{
    const int iw = picture.isValid() ? picture.getWidth() : 0;
    const int ih = picture.isValid() ? picture.getHeight() : 0;
    double scale = 0.5;
    // A 1000 x 600 picture in a 274 x 324 overlay gets min (0.5, 0.25, 0.5) = 0.25, so 250 x 150
    // at (12, 87). The outer jmax stops an overlay smaller than its margins from giving a negative
    // size.
    if (iw > 0 && ih > 0)
        scale = juce::jmax (0.0, juce::jmin (scale, static_cast<double> (width - 2 * kMargin) / iw,
                                             static_cast<double> (height - 2 * kMargin) / ih));
    const int w = static_cast<int> (iw * scale), h = static_cast<int> (ih * scale);
    return {width / 2 - w / 2, height / 2 - h / 2, w, h};
}

void SxWizardController::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (sx::palette::tipsVeil));
    const auto area = pictureArea (getWidth(), getHeight(), image);
    g.setOpacity (1.0f);
    if (image.isValid())
        g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                     image.getWidth(), image.getHeight(), false);
    g.setColour (juce::Colour (sx::palette::tipsFrame));
    // Makes the frame opaque whatever alpha the palette colour carries.
    g.setOpacity (1.0f);
    g.drawRoundedRectangle (area.toFloat(), 7.0f, 5.0f);
}

void SxWizardController::mouseDown (const juce::MouseEvent&)
{
    close();
}

// The comparison includes modifiers, so Return with Ctrl held is not taken.
bool SxWizardController::keyPressed (const juce::KeyPress& key)
{
    // The tips are one page: Return, which turns to the next page, closes the last one.
    if (key != juce::KeyPress (juce::KeyPress::escapeKey) &&
        key != juce::KeyPress (juce::KeyPress::returnKey))
        return false;
    // The object is gone after this call, so only a constant may follow.
    close();
    return true;
}

void SxWizardController::close()
{
    // The panel is ended while the overlay still exists.
    if (auto* host = getMainComponent())
        host->closeModalPanel (this);
    delete this; // last step
}
