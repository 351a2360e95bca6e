/*
 * Builds drop-down alert sheets and runs their life by timers. A constructor places the sheet
 * above the top edge, fills it and calls dropIn, which animates it into view and makes it modal. A
 * click or key goes through buttonClicked to slideOut, which accepts one dismissal; the timers
 * started there then report to the callback and delete the sheet. The derived sheet reuses this
 * path but ends the modal state at the click and reports which button was chosen. The sheet owns
 * itself, so nothing may use it once the delete timer has fired.
 */
#include "ui/SxAlertComponent.h"

#include "ui/KitArtwork.h"
#include "ui/KitHost.h"
#include "ui/ModalPanelEnd.h"
#include "ui/SxFocusReturn.h"
#include "ui/SxImageButtons.h"
#include "ui/SxPanelComponent.h"
#include "ui/looks/SxKitPalette.h"

namespace art = sx::kitart;

namespace
{
juce::Label* addLabel (juce::Component& parent, const juce::String& name, const juce::String& text)
{
    auto* label = new juce::Label (name, text);
    label->setColour (juce::Label::textColourId, juce::Colour (sx::palette::captionText));
    parent.addAndMakeVisible (label);
    return label;
}

// A 97 x 31 picture button (half the default button's pixels) with a centred caption.
SxImageButton* addPillButton (SxAlertComponent& alert, const juce::String& name, const char* normal,
                              const juce::String& captionName, const juce::String& caption,
                              const juce::String& expression)
{
    const auto look = sxKitArtwork (normal);
    const auto pressed = sxKitArtwork (art::alertButtonBluePressed);
    // The size comes from the blue picture whichever look is passed in, so buttons in one row
    // match.
    const auto size = sxKitArtwork (art::alertButtonBlue).getBounds() / 2;
    const auto none = juce::Colours::transparentBlack;
    auto* button = new SxImageButton (name);
    // The sheet keeps the keys (Return for its blue button, Escape): a button with the focus would
    // take Return without looking chosen.
    button->setWantsKeyboardFocus (false);
    button->setSize (size.getWidth(), size.getHeight());
    // The same picture serves for rest and hover, at opacity 0.9 and 1.0, so hovering merely
    // brightens it. The first false keeps the size set above instead of taking the picture's full
    // size.
    button->setImages (false, true, true, look, 0.9f, none, look, 1.0f, none, pressed, 1.0f, none);
    button->addListener (&alert);
    alert.addAndMakeVisible (button);
    sxSetBounds (*button, expression);

    auto* label = addLabel (*button, captionName, caption);
    label->setFont (juce::Font (12.0f));
    label->setSize (190, 23);
    label->setCentreRelative (0.5f, 0.45f);
    label->setJustificationType (juce::Justification::centred);
    // The caption lies over the button as its child and would otherwise take the clicks meant for
    // it.
    label->setInterceptsMouseClicks (false, false);
    return button;
}

SxImageComponent* addIcon (juce::Component& parent, const juce::String& expression)
{
    auto* icon = new SxImageComponent ({});
    icon->setImage (sxApplicationIcon(), juce::RectanglePlacement::stretchToFit);
    parent.addAndMakeVisible (icon);
    sxSetBounds (*icon, expression);
    return icon;
}

juce::Font alertMessageFont()
{
    return juce::Font (17.0f, juce::Font::plain);
}

// The plain sheet's message area, as its constructor places it on the 600-pixel sheet.
constexpr int kAlertMessageWidth = 600 - 150 - 15;
// The area is 435 by 90. These numbers repeat the bounds expression in the plain sheet's
// constructor, so change both together, or messageShowsWhole measures a different area from the
// one painted.
constexpr int kAlertMessageHeight = 90;
} // namespace

// Lays the text out in the painting font, wrapped at the width, and compares the height of all its
// glyphs with the height allowed. The font must stay the one paint uses, or the answer no longer
// fits what is drawn.
bool SxAlertPaintComponent::showsWhole (const juce::String& text, int width, int height)
{
    // Text with line breaks is laid out as drawFittedText lays it out: wrapped, never squeezed.
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (alertMessageFont(), text, 0.0f, 0.0f, static_cast<float> (width),
                             juce::Justification::left);
    return glyphs.getBoundingBox (0, -1, false).getHeight() <= static_cast<float> (height);
}

void SxAlertPaintComponent::paint (juce::Graphics& g)
{
    g.setFont (alertMessageFont());
    g.setOpacity (1.0f);
    g.setColour (juce::Colour (sx::palette::captionText));
    g.drawFittedText (text, 0, 0, getWidth(), getHeight(), juce::Justification::left, 8, 1.0f);
}

// Shared by both sheets. It joins the main component first because the bounds expression refers to
// the parent's width. The top starts at -201 with a height of 200, so the bottom edge is at -1 and
// the sheet is out of view until dropIn. The background is added before any content and therefore
// lies behind it.
SxAlertComponent::SxAlertComponent (const juce::String& componentName, SxControlChangedCallback* owner)
    : SxComponent (componentName), callback (owner)
{
    if (auto* host = getMainComponent())
        host->asComponent().addAndMakeVisible (this);
    setBounds ("(parent.width / 2) - (width / 2), -201, left + 600, top + 200");

    auto* background = new SxDialogPanelComponent();
    addAndMakeVisible (background);
    background->setBounds ("0, 0, left + parent.width, top + parent.height");
    background->createBody();
}

SxAlertComponent::SxAlertComponent (const juce::String& componentName, const juce::String& title,
                                    const juce::String& message, SxControlChangedCallback* owner)
    : SxAlertComponent (componentName, owner)
{
    addIcon (*this, "20, 55, left + 120, top + 120");

    plainTitle = addLabel (*this, "SxAlertLabel", title);
    plainTitle->setSize (190, 23);
    plainTitle->setJustificationType (juce::Justification::centred);
    sxSetBounds (*plainTitle, "(parent.width / 2) - (190 / 2), 35, left + 190, top + 23");

    plainMessage = new SxAlertPaintComponent();
    plainMessage->text = message;
    addAndMakeVisible (plainMessage);
    plainMessage->setBounds ("150, 55, left + parent.width - 150 - 15, top + 90");

    addPillButton (*this, "sxAlertDoneButton", art::alertButtonBlue, "doneLabel", "OK",
                   "(parent.width / 2) - (97 / 2), parent.height - 31 - 20, left + 97, top + 31");
    // Comes last, so that the sheet is complete when it starts to move and takes the focus.
    dropIn();
}

SxAlertComponent::~SxAlertComponent()
{
    stopTimer (restTimer);
    stopTimer (reportTimer);
    stopTimer (deleteTimer);
    stopTimer (quitTimer);
    sxCloseModalPanelIfModal (*this);
}

// Moves the sheet from -201 to -201 + 200 - 24 = -25, the same top that the rest timer later sets
// by expression. The positioner is cleared first so that the old expression cannot pull the sheet
// back during the animation. The rest timer's 300 ms must match the animation time.
void SxAlertComponent::dropIn()
{
    sxClearPositioner (*this);
    animator.animateComponent (this, getBounds().withY (getY() + getHeight() - 24), 1.0f, 300, false, kEaseBackOut, 0.5,
                               0.5);
    startTimer (restTimer, 300);
    if (auto* host = getMainComponent())
        host->showModalPanel (this, true);
    sxTakeKeyboardFocus (*this); // Return and Escape answer the sheet at once
}

// Gate for each dismissal. It refuses while the drop-in still runs and, through dismissed, after a
// first click, so the report and delete timers are not started twice. From rest the sheet goes to
// -25 - 200 - 47 = -272, well clear of the edge.
bool SxAlertComponent::slideOut()
{
    if (dismissed || animator.isAnimating (this))
        return false;
    dismissed = true;
    sxClearPositioner (*this);
    animator.animateComponent (this, getBounds().withY (getY() - getHeight() - 47), 1.0f, 300, false, kEaseBackIn, 0.5,
                               0.5);
    return true;
}

void SxAlertComponent::deleteNow()
{
    // The children were created with new and are held by plain pointers, so they are deleted here;
    // the label and button fields dangle from this point on.
    deleteAllChildren();
    delete this;
}

void SxAlertComponent::buttonClicked (juce::Button*)
{
    if (!slideOut())
        return;
    // The report falls at the end of the slide and the deletion 300 ms later, so the callback
    // still receives a living sheet.
    startTimer (reportTimer, 300);
    startTimer (deleteTimer, 600);
}

juce::String SxAlertComponent::getTitle() const
{
    return plainTitle != nullptr ? plainTitle->getText() : juce::String();
}

juce::String SxAlertComponent::getMessage() const
{
    return plainMessage != nullptr ? plainMessage->text : juce::String();
}

void SxAlertComponent::setText (const juce::String& title, const juce::String& message)
{
    // Both pointers are set by the plain sheet's constructor alone; in the derived sheet they stay
    // null and the call does nothing.
    if (plainTitle == nullptr || plainMessage == nullptr)
        return;
    plainTitle->setText (title, juce::dontSendNotification);
    plainMessage->text = message;
    plainMessage->repaint();
}

bool SxAlertComponent::messageShowsWhole (const juce::String& message)
{
    return SxAlertPaintComponent::showsWhole (message, kAlertMessageWidth, kAlertMessageHeight);
}

bool SxAlertComponent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress (juce::KeyPress::returnKey) && key != juce::KeyPress (juce::KeyPress::escapeKey))
        return false;
    // The button argument is ignored there, so null will do. The key counts as used even when the
    // click is refused because the sheet is moving.
    buttonClicked (nullptr);
    return true;
}

void SxAlertComponent::timerCallback (int timerID)
{
    // These timers repeat until stopped, so each is stopped before its step runs. It also has to
    // happen before deleteNow, after which no member may be touched.
    stopTimer (timerID);
    switch (timerID)
    {
    case restTimer:
        // Restores an expression in place of the fixed bounds the animation left, so the sheet
        // stays centred when the parent's width changes.
        setBounds ("(parent.width / 2) - (width / 2), -25, left + 600, top + 200");
        break;
    case reportTimer:
        // The modal state is ended before the callback is told, so the callback can act without
        // this sheet blocking input.
        if (auto* host = getMainComponent())
            host->closeModalPanel (this);
        if (callback != nullptr)
            callback->controlChanged (this);
        break;
    case deleteTimer:
        deleteNow(); // last step: nothing touches the sheet after this
        break;
    default:
        break;
    }
}

SxPluginAlertComponent::SxPluginAlertComponent (const juce::String& componentName, const juce::String& title,
                                                const juce::String& message, SxControlChangedCallback* owner)
    : SxAlertComponent (componentName, owner)
{
    // The last two values are the right and bottom edges, not a size: the icon is 130 by 130.
    addIcon (*this, "40, 40, 170, 170");

    auto* titleLabel = addLabel (*this, "SxAlertLabel", title);
    titleLabel->setSize (190, 23);
    titleLabel->setJustificationType (juce::Justification::left);
    sxSetBounds (*titleLabel, "220, 35, left + 190, top + 23");

    auto* messageLabel = addLabel (*this, "SxAlertLabel", message);
    messageLabel->setJustificationType (juce::Justification::left);
    // The right edge is fixed at 600, which makes the label 380 wide. Its top of 55 and height of
    // 70, plus the gap of 10, put the button row at 135.
    sxSetBounds (*messageLabel, "220, 55, 600, top + 70");

    // The row is fixed here, below the message as it lies now.
    const juce::String y (messageLabel->getY() + messageLabel->getHeight() + 10);
    const auto size = sxKitArtwork (art::alertButtonBlue).getBounds() / 2;
    const juce::String w (size.getWidth()), h (size.getHeight());
    // This is the picture's full pixel width, while w and h are halved; it is used for positions,
    // not sizes. With w at 97 and a grey picture 194 wide, Quit spans 366 to 463 and Apply 473 to
    // 570 on the 600-pixel sheet.
    const juce::String greyWidth (sxKitArtwork (art::alertButtonGrey).getWidth());
    applyButton =
        addPillButton (*this, "pluginQuitAlertApplyButton", art::alertButtonBlue, "doneLabel", "Apply",
                       "parent.width - " + w + " - 30, " + y + ", left + " + w + ", top + " + h);
    quitButton =
        addPillButton (*this, "pluginQuitAlertQuitButton", art::alertButtonGrey, "quitLabel", "Quit",
                       "parent.width - " + greyWidth + " - 40, " + y + ", left + " + w + ", top + " + h);
    cancelButton = addPillButton (*this, "pluginQuitAlertCancelButton", art::alertButtonGrey, "cancelLabel",
                                  "Cancel", "0 + " + greyWidth + ", " + y + ", left + " + w + ", top + " + h);
    dropIn();
}

void SxPluginAlertComponent::buttonClicked (juce::Button* button)
{
    if (!slideOut())
        return;
    if (auto* host = getMainComponent())
        host->closeModalPanel (this);
    if (button == applyButton)
    {
        // The deletion is scheduled before the callback runs, so nothing in the sheet is touched
        // after the callback returns.
        startTimer (deleteTimer, 600);
        if (callback != nullptr)
            callback->controlChanged (applyButton);
        return;
    }
    // A button that is neither Apply nor Quit counts as Cancel.
    startTimer (button == quitButton ? quitTimer : reportTimer, 300);
    startTimer (deleteTimer, 600);
}

// Passes the matching button to buttonClicked, so a key takes the same path as a click, including
// being refused while the sheet moves.
bool SxPluginAlertComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress (juce::KeyPress::returnKey))
        buttonClicked (applyButton);
    else if (key == juce::KeyPress (juce::KeyPress::escapeKey))
        buttonClicked (cancelButton);
    else
        return false;
    return true;
}

// Takes over the report step because the modal state already ended at the click, so only the
// callback is left to tell. The rest and delete timers go on to the base version, which stops them
// itself.
void SxPluginAlertComponent::timerCallback (int timerID)
{
    switch (timerID)
    {
    case reportTimer:
        stopTimer (timerID);
        if (callback != nullptr)
            callback->controlChanged (this);
        break;
    case quitTimer:
        stopTimer (timerID);
        if (callback != nullptr)
            callback->controlChanged (quitButton);
        break;
    default:
        SxAlertComponent::timerCallback (timerID);
        break;
    }
}
