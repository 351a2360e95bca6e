/*
 * Runs a colour chip that opens a selector in a call-out or, in dialog mode, in a dialog panel,
 * and builds a captioned row around such a chip. A change in the selector, by hand or by
 * eyedropper, comes back as a change message that updates the chip, the bound value and the
 * callback in turn. Values set by the program go to chip and selector silently, so they do not
 * loop back. The chip owns the selector and lends it to the open box or panel, so it has to be
 * taken out before a panel is deleted. Being open means that callOutBox or dialogPanel is set.
 */
#include "ui/SxColorPicker.h"

#include "imaging/SxImageRgbaBytes.h"
#include "ui/BoundsExpression.h"
#include "ui/KitArtwork.h"
#include "ui/SxImageButtons.h"
#include "ui/SxPanelComponent.h"
#include "ui/looks/SxSliderLookAndFeel.h"

namespace
{
// Each component as (float component x 255) cut toward zero, the way the bound value is written.
SxPackedColor packTruncated (juce::Colour c)
{
    // A component arrives as byte / 255 in float, rounded slightly up, so the cut still gives the
    // byte back: 128 becomes 0.5019608, times 255 is just over 128, cut to 128.
    const auto byte = [] (float component)
    { return static_cast<int> (static_cast<double> (component) * 255.0); };
    return sxPackColor (byte (c.getFloatRed()), byte (c.getFloatGreen()), byte (c.getFloatBlue()),
                        byte (c.getFloatAlpha()));
}

SxKitCanvas* kitCanvas()
{
    auto* host = getMainComponent();
    return host != nullptr ? host->getCanvas() : nullptr;
}
} // namespace

//==============================================================================
SxColorPicker::SxColorPicker (const juce::String& name, juce::Colour chipColour, juce::Colour outline,
                              bool inDialogMode)
    : juce::Button (name), outlineColour (outline), dialogMode (inDialogMode), colour (chipColour),
      selector (std::make_unique<SxColorSelector> (SxColorSelector::kitSections, 4, 7))
{
    selector->setLookAndFeel (getSliderLookAndFeel());
    setName (name);
    // The chip listens to itself, so its own click and the Done button's both arrive in
    // buttonClicked.
    addListener (this);
    repaint();
}

SxColorPicker::~SxColorPicker()
{
    removeEyedropper();
    if (callOutBox != nullptr)
    {
        // Detached first, so that closing the box cannot call controlChanged on a chip that is
        // being destroyed.
        callOutBox->dismissListener = nullptr;
        if (callOutBox->isCurrentlyModal (false))
            if (auto* host = getMainComponent())
                host->closeModalPanel (callOutBox);
        // The member is null before the delete runs, and the box goes before the selector or panel
        // it was built around.
        delete std::exchange (callOutBox, nullptr);
    }
    takeSelectorBack();
    delete std::exchange (dialogPanel, nullptr);
    selector->removeChangeListener (this);
    deleteAllChildren();
}

void SxColorPicker::setShowsAlpha (bool shouldShowAlpha)
{
    // Works in one direction and once: false, or a second true, changes nothing.
    if (!shouldShowAlpha || showsAlpha)
        return;
    showsAlpha = true;
    selector->removeChangeListener (this);
    // The new selector gets the listener only while the chip is open; a closed chip attaches it in
    // open().
    auto fresh =
        sxRebuildColorSelector (*selector, juce::ColourSelector::showAlphaChannel, isOpen() ? this : nullptr);
    fresh->setLookAndFeel (getSliderLookAndFeel());
    selector = std::move (fresh);
    if (auto* alpha = selector->getComponentSlider (3))
        alpha->setVisible (true);
    if (callOutBox != nullptr)
        callOutBox->refreshPosition();
}

void SxColorPicker::setPackedColor (SxPackedColor word)
{
    const auto c = sxColourFromPacked (word);
    // With a notification, changeListenerCallback would write the value back to the model and
    // report it as a user's change. The word 0x0000FFFF, for example, shows as opaque red.
    selector->setCurrentColour (c, juce::dontSendNotification);
    colour = c;
    repaint();
}

void SxColorPicker::updateComponent()
{
    if (boundColour != nullptr)
        setPackedColor (*boundColour);
}

void SxColorPicker::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    const auto fill = showsAlpha ? colour : colour.withAlpha (1.0f);
    // Only alpha 0 gets the checkerboard; a partly transparent colour is blended over whatever is
    // behind the chip.
    if (showsAlpha && colour.getAlpha() == 0)
        g.fillCheckerBoard ({-1.0f, -1.0f, static_cast<float> (w + 1), static_cast<float> (h + 1)}, 2.0f,
                            2.0f, juce::Colours::white, juce::Colours::black);
    else
        g.fillAll (fill);

    if (isButtonDown)
        g.fillAll (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.35f));
    else if (isMouseOverButton)
        g.fillAll (juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.35f));

    g.setColour (juce::Colours::black);
    // A black outline needs one frame. Any other colour gets a black frame just inside it: on a 23
    // by 23 chip the outline is 23 by 23 at 0, 0 and the black frame 21 by 21 at 1, 1.
    if (outlineColour == juce::Colours::black)
    {
        g.drawRect (0, 0, w, h, 1);
        return;
    }
    g.drawRect (1, 1, w - 2, h - 2, 1);
    g.setColour (outlineColour);
    g.drawRect (0, 0, w, h, 1);
}

void SxColorPicker::report()
{
    // Reads the selector rather than the chip's copy; while alpha is not shown, the word carries
    // alpha 255.
    if (callback != nullptr)
        callback->colorChanged (this, sxPackReportedColour (selector->getCurrentColour(), showsAlpha));
}

void SxColorPicker::buttonClicked (juce::Button* button)
{
    if (button == this)
    {
        // A click while the selector is already open is ignored, so a second box or panel cannot
        // replace the first.
        if (doneButton == nullptr && !isOpen())
            open();
    }
    else if (button != nullptr && button == doneButton)
    {
        // Deletes the panel and with it the button this call came from, so button must not be used
        // afterwards.
        closeDialog();
    }
}

void SxColorPicker::open()
{
    if (reportOnOpen)
    {
        colour = selector->getCurrentColour();
        repaint();
        report();
    }
    auto* host = getMainComponent();
    const bool inDialog = dialogMode && host != nullptr;
    if (inDialog)
    {
        const auto& main = host->asComponent();
        selector->setBounds (15, 15, main.getWidth() - 30, main.getHeight() - 30);
    }
    else
    {
        selector->setBounds (0, 0, 300, 300);
    }
    // Attached before anything is shown. Closing leaves it attached, and adding the same listener
    // again on the next open has no effect.
    selector->addChangeListener (this);
    if (inDialog)
    {
        openDialog();
        return;
    }

    auto* window = host != nullptr ? host->getMainWindow() : nullptr;
    // The chip's bounds are relative to its parent, so they are converted to the window's
    // coordinates; without a window the box is placed by screen coordinates.
    const auto target =
        window != nullptr ? window->getLocalArea (getParentComponent(), getBounds()) : getScreenBounds();
    callOutBox = new SxCallOutBox (*selector, target, window, false);
    callOutBox->backgroundAlpha = 1.0f;
    callOutBox->dismissed = false;
    callOutBox->passEventsToCanvas = true;
    callOutBox->dismissListener = this;
    // The eyedropper belongs to this plain call-out; the dialog path has already returned and
    // never sets it.
    if (auto* canvas = kitCanvas())
        canvas->setMouseInterceptCallback (this);
    if (host != nullptr)
        host->showModalPanel (callOutBox, false);
}

// Needs a host, which open() has checked. A main component up to 320 wide is covered by the panel
// itself; from 321 on, a 320 by 405 panel is shown in a call-out.
void SxColorPicker::openDialog()
{
    auto* host = getMainComponent();
    auto& main = host->asComponent();
    wideMainComponent = main.getWidth() > 320;
    auto* panel = new SxDialogPanelComponent();
    dialogPanel = panel;
    if (!wideMainComponent)
        main.addAndMakeVisible (panel);
    panel->setBounds (0, 0, juce::jmin (main.getWidth(), 320), wideMainComponent ? 405 : main.getHeight());
    panel->setTitle ("Select Color");
    panel->createBody();
    panel->addAndMakeVisible (selector.get());
    // In a parent of 320 by 405 the wide form makes the selector 290 by 320, leaving 40 below it.
    // The narrow form leaves 95, room for the Done button.
    sxSetBounds (*selector, wideMainComponent
                                ? "15, 45, left + parent.width - 30, top + parent.height - 85"
                                : "15, 45, left + parent.width - 30, top + parent.height - 140");

    const auto pill = sxKitArtwork (sx::kitart::colourDone);
    const auto pillPressed = sxKitArtwork (sx::kitart::colourDonePressed);
    // The button is half the artwork's size: a 100 by 40 picture gives 50 by 20, with its bottom
    // edge 36 above the parent's.
    const int w = pill.getWidth() / 2, h = pill.getHeight() / 2;
    auto* done = new SxImageButton ("sxAlertDoneButton");
    panel->addAndMakeVisible (done);
    done->setSize (w, h);
    const juce::Colour none (0x00000000);
    done->setImages (false, true, true, pill, 0.9f, none, pill, 1.0f, none, pillPressed, 1.0f, none, 0.0f);
    sxSetBounds (*done, "(parent.width / 2) - (width / 2), parent.height - " + juce::String (h) +
                            " - 36, left + " + juce::String (w) + ", top + " + juce::String (h));
    done->addListener (this);
    doneButton = done;

    auto* label = new juce::Label ("doneLabel", "Done");
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    done->addAndMakeVisible (label);
    // Size and parent must be set before setCentreRelative, which works out the position from
    // both.
    label->setSize (190, 23);
    label->setCentreRelative (0.5f, 0.47f);
    label->setJustificationType (juce::Justification::centred);
    // Clicks on the caption pass through to the button under it.
    label->setInterceptsMouseClicks (false, false);

    if (wideMainComponent)
    {
        // The call-out form has no visible Done button; dismissing the box ends it through
        // controlChanged.
        label->setVisible (false);
        done->setVisible (false);
        // The call-out goes into the main component, so it points at the chip there.
        callOutBox =
            new SxCallOutBox (*panel, main.getLocalArea (getParentComponent(), getBounds()), &main, false);
        callOutBox->backgroundAlpha = 1.0f;
        callOutBox->dismissed = false;
        callOutBox->passEventsToCanvas = false;
        callOutBox->dismissListener = this;
        host->showModalPanel (callOutBox, false);
        return;
    }
    // The narrow panel has no box to dismiss, so Escape is caught here; the panel must accept
    // keyboard focus before it can grab it.
    panel->addKeyListener (this);
    panel->setWantsKeyboardFocus (true);
    panel->grabKeyboardFocus();
}

// The end of the dialog by Done or Escape. Unlike a dismissal in controlChanged, it reports the
// final colour, even an unchanged one.
void SxColorPicker::closeDialog()
{
    removeEyedropper();
    if (callOutBox != nullptr)
    {
        // Without this, closing the box could re-enter controlChanged and delete the same box and
        // panel.
        callOutBox->dismissListener = nullptr;
        if (dialogMode && wideMainComponent)
            if (auto* host = getMainComponent())
                host->closeModalPanel (callOutBox);
        delete std::exchange (callOutBox, nullptr);
    }
    takeSelectorBack();
    delete std::exchange (dialogPanel, nullptr);
    // The button was a child of the deleted panel, so the pointer would dangle, and buttonClicked
    // would refuse to open again.
    doneButton = nullptr;
    report();
}

void SxColorPicker::takeSelectorBack()
{
    sxClearPositioner (*selector); // the dialog's layout goes with the dialog
    // The selector belongs to the unique_ptr, but a panel deletes its children: left inside, it
    // would be deleted twice.
    if (auto* parent = selector->getParentComponent())
        parent->removeChildComponent (selector.get());
}

void SxColorPicker::removeEyedropper()
{
    if (auto* canvas = kitCanvas())
        canvas->setMouseInterceptCallback (nullptr);
}

bool SxColorPicker::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    closeDialog();
    return true;
}

void SxColorPicker::controlChanged (juce::Component* component)
{
    // The null test matters: with no box open, a null component would equal callOutBox.
    if (component == nullptr || component != callOutBox)
        return;
    removeEyedropper();
    delete std::exchange (callOutBox, nullptr); // called as the box's last step: safe
    // Set here only for the wide dialog, whose panel was the content of the box just deleted.
    if (dialogPanel != nullptr)
    {
        takeSelectorBack();
        delete std::exchange (dialogPanel, nullptr);
        doneButton = nullptr;
    }
}

void SxColorPicker::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != selector.get())
        return;
    colour = selector->getCurrentColour();
    repaint();
    if (boundColour != nullptr)
    {
        // The lock covers only the write; it is released before report() runs the callback.
        auto guard = sxLockBoundModel (*this);
        *boundColour = packTruncated (colour);
    }
    report();
}

void SxColorPicker::documentMouseEvent (const juce::MouseEvent& e)
{
    auto* host = getMainComponent();
    auto* canvas = kitCanvas();
    // A canvas comes only from a host, so host needs no test of its own below.
    if (canvas == nullptr)
        return;
    const auto position = e.getPosition().toFloat();
    const auto picturePoint = canvas->toImagePoint (position);
    const auto* picture = host->getRenderResult();
    // Without a picture both sizes are 0, so every point counts as outside and closes the box.
    const float width = picture != nullptr ? static_cast<float> (picture->width) : 0.0f;
    const float height = picture != nullptr ? static_cast<float> (picture->height) : 0.0f;
    // The far edges are outside: in a picture 800 wide, x = 799.5 is inside and 800 is not.
    if (picturePoint.x < 0.0f || picturePoint.y < 0.0f || picturePoint.x >= width || picturePoint.y >= height)
        if (callOutBox != nullptr)
            callOutBox->dismiss(); // ends in controlChanged, which deletes the box

    const auto pixel = canvas->getPixelColourAt (position);
    // Fully transparent pixels are not picked. For others the notification makes the pick travel
    // through changeListenerCallback like a change made by hand.
    if (sxAlpha (pixel) != 0)
        selector->setCurrentColour (sxColourFromPacked (pixel), juce::sendNotification);
}

//==============================================================================
SxLabelColorPicker::SxLabelColorPicker (const juce::String& name, const juce::String& caption,
                                        SxPackedColor* boundValue, bool largeLayout, bool dialogMode)
    : SxComponent ({})
{
    setName (name);
    setBounds (largeLayout ? "0, 0, left + parent.width, top + 60" : "0, 0, left + parent.width, top + 35");
    changeCallback = nullptr;
    value = boundValue;

    label = new juce::Label ("SxLabelColorPickerLabel", caption);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (label);
    // In a parent 300 wide the large label spans 90 to 240 and its chip 249 to 299; the small
    // label spans 83 to 273 and its chip 276 to 299.
    sxSetBounds (*label, largeLayout
                             ? "parent.width - 50 - 10 - 150, (parent.height / 2) - 5, left + 150, top + 23"
                             : "parent.width - (23  - 1) - 5 - 190, 0, left + 190, top + 23");
    label->setJustificationType (juce::Justification::centredRight);
    label->setInterceptsMouseClicks (false, false);

    picker = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, dialogMode);
    addAndMakeVisible (picker);
    sxSetBounds (*picker, largeLayout ? "parent.width - 50 - 1, 10, left + 50, top + 50"
                                      : "parent.width - 23 - 1, 0, left + 23, top + 23");
    // The chip's own boundColour stays null: writing is left to colorChanged, which can compare
    // old and new first.
    picker->callback = this;
    if (value != nullptr)
        picker->setPackedColor (*value);
}

void SxLabelColorPicker::updateComponent()
{
    if (value != nullptr)
        picker->setPackedColor (*value);
    picker->repaint();
}

void SxLabelColorPicker::colorChanged (juce::Button*, SxPackedColor newColour)
{
    if (value != nullptr)
    {
        // A report of the colour already bound, such as closing the dialog without a change, ends
        // here and changeCallback hears nothing.
        if (*value == newColour)
            return;
        auto guard = sxLockBoundModel (*this);
        *value = newColour;
    }
    if (changeCallback != nullptr)
        changeCallback->controlChanged (this);
    // Shows the bound value again, which also picks up anything changeCallback did to it; this is
    // silent, so it cannot call back here.
    updateComponent();
}

void SxLabelColorPicker::buttonClicked (juce::Button*)
{
    if (changeCallback != nullptr)
        changeCallback->controlChanged (this);
}
