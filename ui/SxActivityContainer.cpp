/*
 * Builds a busy overlay from a stretched background picture, two labels and a spinner, and decides
 * what becomes of input that arrives while it is modal. Mouse presses enter through
 * modalInputAttempt and keys through keyStateChanged and then keyPressed; all three ask
 * gaveWayToInput first and send the input on again if the modal state ended. Keys that stay
 * blocked are kept, and keptKeys remembers that a hand-over is due when the overlay is hidden or
 * destroyed.
 */
#include "ui/SxActivityContainer.h"

#include "ui/KitArtwork.h"
#include "ui/SxImageButtons.h"
#include "ui/TypedAhead.h"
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
    // setCentreRelative works from the parent's size and the label's own, so the label must be
    // sized and added before this call.
    label->setCentreRelative (0.5f, 0.8f);
    label->setJustificationType (juce::Justification::centred);

    note = new juce::Label ("SxActivityContainerNoteLabel", {});
    note->setColour (juce::Label::textColourId, juce::Colour (sx::palette::captionText));
    note->setFont (juce::Font (11.0f));
    note->setMinimumHorizontalScale (0.8f);
    // Hangs on the label's final position, so it must follow the centring. At a height of 169 the
    // label spans 124 to 147 and the note 148 to 163.
    note->setBounds (6, label->getBottom() + 1, getWidth() - 12, 15);
    note->setJustificationType (juce::Justification::centred);
    addChildComponent (note);

    indicator = new ActivityIndicator();
    indicator->setBounds (65, 15, 100, 100);
    addAndMakeVisible (indicator);
}

void SxActivityContainer::setTitle (const juce::String& text)
{
    label->setText (text, juce::sendNotification);
}

void SxActivityContainer::setNote (const juce::String& text)
{
    if (text == note->getText())
        return;
    note->setText (text, juce::dontSendNotification);
    note->setVisible (text.isNotEmpty());
}

void SxActivityContainer::setGivesWayToInput (std::function<void()> giveWay)
{
    giveWayToInput = std::move (giveWay);
    // A press on the overlay is a press on what lies under it, which the overlay blocks.
    setInterceptsMouseClicks (giveWayToInput == nullptr, giveWayToInput == nullptr);
}

bool SxActivityContainer::gaveWayToInput()
{
    if (!giveWayToInput || !isCurrentlyModal (false))
        return false;
    const juce::Component::SafePointer<SxActivityContainer> self (this);
    const auto giveWay = giveWayToInput; // the call may delete the overlay with its members
    giveWay();
    // The null test comes first because the call may have deleted the overlay; a deleted overlay
    // counts as no longer modal. After a false result the object still exists, so callers may go
    // on using members.
    return self == nullptr || !self->isCurrentlyModal (false);
}

void SxActivityContainer::modalInputAttempt()
{
    // Fetched before giving way and held weakly, since the call may delete the pressed component
    // as well as the overlay.
    const juce::Component::SafePointer<juce::Component> pressed (sx::modal::componentPressedNow());
    if (pressed == nullptr || !gaveWayToInput())
    {
        SxComponent::modalInputAttempt();
        return;
    }
    sx::modal::passOnBlockedPress (pressed.getComponent());
}

SxActivityContainer::~SxActivityContainer()
{
    handOverTypedKeys();
}

void SxActivityContainer::visibilityChanged()
{
    SxComponent::visibilityChanged();
    if (!isVisible())
        handOverTypedKeys();
}

void SxActivityContainer::handOverTypedKeys()
{
    // The flag is cleared as it is read, so an overlay that is hidden and then destroyed hands its
    // keys over once.
    if (std::exchange (keptKeys, false))
        sx::typedahead::overlayWent();
}

bool SxActivityContainer::keyStateChanged (bool isKeyDown)
{
    // A key going down comes here first, then as a key press; once the overlay has given way the
    // press finds its own way. Otherwise nothing below the overlay hears of it (the Space and Tab
    // of the board among them).
    if (isKeyDown && gaveWayToInput())
    {
        sx::modal::sendKeyDownAgain();
        return true;
    }
    return isCurrentlyModal (false);
}

bool SxActivityContainer::keyPressed (const juce::KeyPress& key)
{
    if (gaveWayToInput())
    {
        sx::modal::sendKeyPressAgain (key);
        return true;
    }
    // Without the modal state the key is not the overlay's to swallow; returning false lets it
    // travel on.
    if (!isCurrentlyModal (false))
        return false;
    keptKeys = true;
    sx::typedahead::keep (key);
    return true;
}
