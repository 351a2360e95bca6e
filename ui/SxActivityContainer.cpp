#include "ui/SxActivityContainer.h"

#include "ui/KitArtwork.h"
#include "ui/SxImageButtons.h"
#include "ui/looks/SxKitPalette.h"

SxActivityContainer::SxActivityContainer() : SxComponent ({})
{
    const auto background = sxKitArtwork (sx::kitart::busyBackground);
    setSize (background.getWidth() / 2, background.getHeight() / 2);

    auto* view = new SxImageComponent ({});
    view->setImage (background, juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (view);
    sxSetBounds (*view, "0, 0, left + parent.width, top + parent.height");

    label = new juce::Label ("SxActivityContainerTitleLabel", {});
    label->setColour (juce::Label::textColourId, juce::Colour (sx::palette::captionText));
    label->setSize (300, 23);
    addAndMakeVisible (label);
    label->setCentreRelative (0.5f, 0.8f);
    label->setJustificationType (juce::Justification::centred);

    indicator = new ActivityIndicator();
    indicator->setBounds (65, 15, 100, 100);
    addAndMakeVisible (indicator);
}

void SxActivityContainer::setTitle (const juce::String& text)
{
    label->setText (text, juce::sendNotification);
}
