// Colour pickers: packing, the silent setPackedColor, the call-out with its eyedropper, changes
// written to the model and reported, the alpha option, the chip's painting and the captioned chip.
#include "KitTestSupport.h"
#include "ui/SxColorPicker.h"

#include <gtest/gtest.h>

namespace
{
// Drives colour pickers on a test host and checks the places a colour can end up: the chip, its
// selector, a bound packed word and a callback. ColourRecorder keeps the reports in order, and the
// ColorPickers fixture ties it and the bound word to one picker. Most tests open the picker with
// triggerClick and then call settle(), because the click and the selector's change message arrive
// through the message loop. The eyedropper is reached through the canvas's intercept pointer,
// which the picker holds only while its call-out is open. Local pickers are taken off their parent
// by hand at the end of the test.
struct ColourRecorder : SxColorPickerCallback, SxControlChangedCallback
{
    void colorChanged (juce::Button* picker, SxPackedColor colour) override
    {
        pickers.push_back (picker);
        colours.push_back (colour);
    }
    void controlChanged (juce::Component* c) override { changed.push_back (c); }
    std::vector<juce::Button*> pickers;
    std::vector<SxPackedColor> colours;
    std::vector<juce::Component*> changed;
};

// Members are built in the order written and destroyed in reverse, so JUCE outlives the host and
// the picker, and the recorder is still there while the picker can call it. Keep that order when
// adding members.
struct ColorPickers : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::CanvasKitHost host;
    ColourRecorder recorder;
    SxColorPicker picker{"chip", juce::Colours::white, juce::Colours::white, false};
    // Zero stands for "never written": an opaque packed colour has alpha 255, so it can't be 0.
    SxPackedColor bound = 0;

    ColorPickers()
    {
        host.root.setSize (800, 600);
        host.mainWindow = &host.root;
        host.pictureCanvas.setBounds (0, 0, 400, 400);
        host.root.addAndMakeVisible (picker);
        picker.setBounds (500, 20, 23, 23);
        picker.callback = &recorder;
        picker.boundColour = &bound;
    }
    // The picker is a member of the fixture, so it leaves the root by hand and no parent is left
    // holding it at teardown.
    ~ColorPickers() override { host.root.removeChildComponent (&picker); }

    // Runs the message loop for 20 ms so that queued clicks and change messages are delivered.
    // Checks made before this call would see the old state.
    void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    // Hands a made-up mouse release, in canvas coordinates, straight to whoever intercepts the
    // canvas. No real mouse or hit test is involved. The ASSERT leaves only this helper, not the
    // calling test, so a test goes on after a missing intercept and fails at its own checks.
    void releaseOnCanvas (juce::Point<float> at)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &host.pictureCanvas, &host.pictureCanvas, now, at, now, 1,
                                  false);
        ASSERT_NE (host.pictureCanvas.intercept, nullptr);
        host.pictureCanvas.intercept->canvasMouseUp (e);
        settle();
    }

    // Paints into a cleared, transparent image, so each pixel read back comes from paintButton
    // itself. The chip is resized but needs no parent or window.
    juce::Image paintChip (SxColorPicker& chip, int size = 20)
    {
        chip.setSize (size, size);
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        chip.paintButton (g, false, false);
        return image;
    }
};
} // namespace

TEST (PackedColours, RoundTripAndTheAlphaByte)
{
    // 0xFFFF is 0x0000FFFF: red and alpha, both 255, fill the two low bytes, while green and blue
    // leave the two high ones at 0.
    EXPECT_EQ (sxPackReportedColour (juce::Colours::red, true), 0xFFFFu);
    // With the flag false the alpha of 0 is replaced by 255 and the three colour channels stay as
    // they are.
    EXPECT_EQ (sxPackReportedColour (
                   juce::Colour ((juce::uint8)10, (juce::uint8)20, (juce::uint8)30, (juce::uint8)0), false),
               sxPackColor (10, 20, 30, 255));
    // Four different bytes, so two swapped channels would show. The low alpha also checks that the
    // channels aren't scaled by it on the way.
    const SxPackedColor word = sxPackColor (1, 2, 3, 4);
    EXPECT_EQ (sxPackedFromColour (sxColourFromPacked (word)), word);
}

TEST_F (ColorPickers, SetPackedColorShowsTheColourAndTellsNobody)
{
    picker.setPackedColor (sxPackColor (10, 20, 30, 255));
    // The wait matters although nothing should arrive: a change message sent by mistake would be
    // queued, and the checks for silence below would miss it without the loop.
    settle();
    EXPECT_EQ (picker.getColour(), juce::Colour (10, 20, 30));
    EXPECT_EQ (picker.getSelector().getCurrentColour(), juce::Colour (10, 20, 30));
    EXPECT_TRUE (recorder.colours.empty());
    EXPECT_EQ (bound, 0u);

    // The other direction: the model word is changed from outside and updateComponent reads it
    // into the chip.
    bound = sxPackColor (40, 50, 60, 255);
    picker.updateComponent();
    EXPECT_EQ (picker.getColour(), juce::Colour (40, 50, 60));
}

TEST_F (ColorPickers, AClickOpensTheSelectorInACallOutWithTheEyedropper)
{
    picker.triggerClick();
    settle();
    auto* box = picker.getCallOut();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), &host.root);
    // The false argument asks whether the box is modal at all, not whether it is the front modal
    // component.
    EXPECT_TRUE (box->isCurrentlyModal (false));
    EXPECT_TRUE (box->passEventsToCanvas);
    EXPECT_FALSE (box->isVerticalOnly());
    EXPECT_EQ (picker.getSelector().getParentComponent(), box);
    EXPECT_EQ (picker.getSelector().getBounds().getWidth(), 300);
    EXPECT_EQ (host.pictureCanvas.intercept, &picker);
    EXPECT_TRUE (recorder.colours.empty()); // no report on opening unless asked

    // Escape has to undo each part of opening: the call-out, the canvas intercept, the selector's
    // place in the box and the modal state. There is no settle() here, so closing must be finished
    // when keyPressed returns.
    box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (picker.getCallOut(), nullptr);
    EXPECT_EQ (host.pictureCanvas.intercept, nullptr);
    EXPECT_EQ (picker.getSelector().getParentComponent(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (ColorPickers, ASelectorChangeUpdatesTheChipTheModelAndTheOwnerTogether)
{
    picker.triggerClick();
    settle();
    // sendNotification queues the selector's change message, so chip, bound word and callback are
    // only compared after the loop has run.
    picker.getSelector().setCurrentColour (juce::Colour (200, 100, 50), juce::sendNotification);
    settle();
    EXPECT_EQ (picker.getColour(), juce::Colour (200, 100, 50));
    EXPECT_EQ (bound, sxPackColor (200, 100, 50, 255));
    // Comparing the whole vector also catches a second report for the same change.
    EXPECT_EQ (recorder.colours, std::vector<SxPackedColor>{sxPackColor (200, 100, 50, 255)});
    EXPECT_EQ (recorder.pickers.front(), &picker);

    // Without the alpha option a transparent colour is made opaque and reported with alpha 255.
    picker.getSelector().setCurrentColour (
        juce::Colour ((juce::uint8)1, (juce::uint8)2, (juce::uint8)3, (juce::uint8)0),
        juce::sendNotification);
    settle();
    EXPECT_EQ (recorder.colours.back(), sxPackColor (1, 2, 3, 255));
    EXPECT_EQ (bound, sxPackColor (1, 2, 3, 255));
    // Closes the call-out while the picker is still on the root, so no modal box is left when the
    // fixture is torn down.
    picker.getCallOut()->dismiss();
}

TEST_F (ColorPickers, TheEyedropperPicksVisiblePixelsAndAReleaseOutsideThePictureCloses)
{
    host.showPicture (100, 100, sxPackColor (0, 128, 255, 255));
    host.picture->setPixel (sxPackColor (9, 9, 9, 0), 5, 5); // transparent
    // The picture starts at (10, 10) on the canvas, so a release at (15, 15) reads pixel (5, 5),
    // the transparent one. (50, 60) reads pixel (40, 50), and (5, 50) gives x = -5, outside the
    // picture.
    host.pictureCanvas.offset = {10.0f, 10.0f};
    picker.triggerClick();
    settle();

    releaseOnCanvas ({15.0f, 15.0f}); // the transparent pixel
    // A transparent pixel is ignored: nothing is reported, and the call-out stays open for another
    // try.
    EXPECT_TRUE (recorder.colours.empty());
    EXPECT_NE (picker.getCallOut(), nullptr);

    releaseOnCanvas ({50.0f, 60.0f});
    EXPECT_EQ (recorder.colours, std::vector<SxPackedColor>{sxPackColor (0, 128, 255, 255)});
    EXPECT_EQ (bound, sxPackColor (0, 128, 255, 255));
    // Picking a colour doesn't close the call-out either, so several picks in a row are possible.
    EXPECT_NE (picker.getCallOut(), nullptr);

    releaseOnCanvas ({5.0f, 50.0f}); // left of the picture
    EXPECT_EQ (picker.getCallOut(), nullptr);
    EXPECT_EQ (host.pictureCanvas.intercept, nullptr);
    // Closing by a release outside adds no report; the one pick is still the only entry.
    EXPECT_EQ (recorder.colours.size(), 1u);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (ColorPickers, TheAlphaOptionGivesANewSelectorWithItsSlider)
{
    // setShowsAlpha below replaces the selector, so this reference is used only before that call
    // and a fresh one is fetched after it.
    auto& before = picker.getSelector();
    // The alpha slider exists even when the option is off; it is only hidden. That is why index 3
    // can be checked in the loop too.
    EXPECT_FALSE (before.getComponentSlider (3)->isVisible());
    const char* const names[] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (before.getComponentSlider (i)->getName(), names[i]);
        EXPECT_EQ (before.getComponentSlider (i)->getTextBoxPosition(), juce::Slider::TextBoxLeft);
        EXPECT_EQ (before.getComponentSlider (i)->getTextBoxWidth(), 40);
    }
    EXPECT_EQ (before.findColour (juce::ColourSelector::backgroundColourId), juce::Colour (52, 52, 52));

    // Set before the switch, to show that the new selector takes over the current colour.
    picker.setPackedColor (sxPackColor (5, 6, 7, 255));
    picker.setShowsAlpha (true);
    auto& after = picker.getSelector();
    EXPECT_TRUE (after.getComponentSlider (3)->isVisible());
    EXPECT_EQ (after.getComponentSlider (3)->getName(), "Alpha");
    EXPECT_EQ (after.getCurrentColour(), juce::Colour (5, 6, 7));

    picker.triggerClick();
    settle();
    after.setCurrentColour (juce::Colour ((juce::uint8)5, (juce::uint8)6, (juce::uint8)7, (juce::uint8)0),
                            juce::sendNotification);
    settle();
    // With alpha shown, the 0 is reported unchanged, where the picker without the option would
    // report 255.
    EXPECT_EQ (recorder.colours.back(), sxPackColor (5, 6, 7, 0));
    picker.getCallOut()->dismiss();
}

TEST_F (ColorPickers, TheChipShowsAlphaAsACheckerboardAndItsFrames)
{
    SxColorPicker chip ("chip",
                        juce::Colour ((juce::uint8)10, (juce::uint8)20, (juce::uint8)30, (juce::uint8)0),
                        juce::Colours::black, false);
    auto plain = paintChip (chip);
    EXPECT_EQ (plain.getPixelAt (10, 10), juce::Colour (10, 20, 30)); // alpha not shown: opaque
    EXPECT_EQ (plain.getPixelAt (0, 0), juce::Colours::black);        // one black frame
    // The fill already starts at (1, 1), so the frame is one pixel thick.
    EXPECT_EQ (plain.getPixelAt (1, 1), juce::Colour (10, 20, 30));

    chip.setShowsAlpha (true);
    auto checked = paintChip (chip);
    // Points two pixels apart lie in neighbouring cells wherever the pattern starts, so their
    // colours must differ.
    EXPECT_NE (checked.getPixelAt (5, 5), checked.getPixelAt (7, 5)); // 2-pixel cells
    // The chip's alpha is still 0, so its own colour adds nothing and the cells show as pure black
    // or white.
    for (const auto p : {checked.getPixelAt (5, 5), checked.getPixelAt (7, 5)})
        EXPECT_TRUE (p == juce::Colours::white || p == juce::Colours::black);

    // A red outline gives two rings, red outside and black inside, and the fill moves in to (2,
    // 2). The green is opaque, so it covers the checkerboard although alpha is shown.
    chip.outlineColour = juce::Colours::red;
    chip.setPackedColor (sxPackColor (0, 255, 0, 255));
    auto framed = paintChip (chip);
    EXPECT_EQ (framed.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (framed.getPixelAt (1, 1), juce::Colours::black);
    EXPECT_EQ (framed.getPixelAt (2, 2), juce::Colour (0, 255, 0));
}

TEST_F (ColorPickers, TheCaptionedChipWritesAndReportsOnlyRealChanges)
{
    juce::Component parent;
    parent.setSize (256, 100);
    SxPackedColor value = sxPackColor (1, 2, 3, 255);
    SxLabelColorPicker labelled ("background", "Background Color", &value, false, false);
    parent.addAndMakeVisible (labelled);
    labelled.changeCallback = &recorder;
    // The control takes the parent's width of 256 when it is added; its height is 35.
    EXPECT_EQ (labelled.getBounds(), juce::Rectangle<int> (0, 0, 256, 35));
    EXPECT_EQ (labelled.picker->getBounds(), juce::Rectangle<int> (232, 0, 23, 23));
    EXPECT_EQ (labelled.picker->getName(), "backgroundColor");
    // The left edge is 39 and the right edge 229, which leaves 3 pixels before the chip at 232.
    EXPECT_EQ (labelled.label->getBounds(), juce::Rectangle<int> (256 - 22 - 5 - 190, 0, 190, 23));
    EXPECT_EQ (labelled.picker->callback, &labelled);
    EXPECT_EQ (labelled.picker->getColour(), juce::Colour (1, 2, 3));

    // Calls the callback as the chip would, with the colour the word already holds. Nothing may be
    // reported, or redrawing an unchanged value would count as an edit.
    labelled.colorChanged (labelled.picker, value);
    EXPECT_TRUE (recorder.changed.empty());
    // A different colour is written to the word, shown on the chip and reported once, with the
    // captioned control as the sender rather than the chip inside it.
    labelled.colorChanged (labelled.picker, sxPackColor (7, 8, 9, 255));
    EXPECT_EQ (value, sxPackColor (7, 8, 9, 255));
    EXPECT_EQ (recorder.changed, std::vector<juce::Component*>{&labelled});
    EXPECT_EQ (labelled.picker->getColour(), juce::Colour (7, 8, 9));
    parent.removeChildComponent (&labelled);
}

TEST_F (ColorPickers, InDialogModeAWideWindowShowsTheDialogInACallOut)
{
    // The last argument turns on dialog mode. The fixture's root is 800 wide, enough for the panel
    // of 320 to sit in a call-out.
    SxColorPicker dialogPicker ("dialogChip", juce::Colours::white, juce::Colours::white, true);
    host.root.addAndMakeVisible (dialogPicker);
    dialogPicker.setBounds (500, 20, 23, 23);
    dialogPicker.triggerClick();
    settle();
    auto* panel = dialogPicker.getDialogPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (dialogPicker.getCallOut(), nullptr);
    EXPECT_EQ (panel->getParentComponent(), dialogPicker.getCallOut());
    EXPECT_EQ (dialogPicker.getCallOut()->getParentComponent(), &host.root);
    EXPECT_EQ (panel->getWidth(), 320);
    EXPECT_EQ (panel->getHeight(), 405);
    EXPECT_EQ (panel->title, "Select Color");
    // Margins of 15 on both sides leave 320 - 30 = 290. The selector ends at 45 + 320 = 365, 40
    // above the panel's bottom edge.
    EXPECT_EQ (dialogPicker.getSelector().getBounds(), juce::Rectangle<int> (15, 45, 290, 320));
    EXPECT_FALSE (dialogPicker.getDoneButton()->isVisible());
    EXPECT_EQ (host.pictureCanvas.intercept, nullptr); // no eyedropper in dialog mode

    dialogPicker.getCallOut()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (dialogPicker.getDialogPanel(), nullptr);
    EXPECT_EQ (dialogPicker.getCallOut(), nullptr);
    EXPECT_EQ (dialogPicker.getSelector().getParentComponent(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    host.root.removeChildComponent (&dialogPicker);
}

TEST_F (ColorPickers, InDialogModeANarrowWindowShowsTheDialogOverItClosedByDoneOrEscape)
{
    // Narrower than the 320 panel, so the dialog covers the whole root instead of opening in a
    // call-out.
    host.root.setSize (300, 400);
    SxColorPicker dialogPicker ("dialogChip", juce::Colours::white, juce::Colours::white, true);
    dialogPicker.callback = &recorder;
    host.root.addAndMakeVisible (dialogPicker);
    dialogPicker.setBounds (200, 20, 23, 23);
    // The same picker is opened twice, so the first closing must also leave it ready to open
    // again.
    for (const bool byEscape : {false, true})
    {
        dialogPicker.triggerClick();
        settle();
        auto* panel = dialogPicker.getDialogPanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (dialogPicker.getCallOut(), nullptr);
        EXPECT_EQ (panel->getParentComponent(), &host.root);
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 300, 400));
        // The width again keeps margins of 15, 300 - 30 = 270. The selector ends at 305, 28 above
        // the Done button at 333.
        EXPECT_EQ (dialogPicker.getSelector().getBounds(), juce::Rectangle<int> (15, 45, 270, 260));
        auto* done = dialogPicker.getDoneButton();
        EXPECT_TRUE (done->isVisible());
        EXPECT_EQ (done->getName(), "sxAlertDoneButton");
        // Centred: (300 - 97) / 2 is 101.5, cut to 101.
        EXPECT_EQ (done->getBounds(), juce::Rectangle<int> (101, 400 - 31 - 36, 97, 31));

        // Escape comes in through the key-listener form of keyPressed, with the panel as the
        // origin, and must be reported as handled. Done goes through a queued click, which is why
        // settle() follows.
        if (byEscape)
            EXPECT_TRUE (dialogPicker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), panel));
        else
            done->triggerClick();
        settle();
        EXPECT_EQ (dialogPicker.getDialogPanel(), nullptr);
        EXPECT_EQ (dialogPicker.getSelector().getParentComponent(), nullptr);
    }
    // No colour was changed in either round, so in this mode closing reports the current colour
    // whether or not it was edited.
    EXPECT_EQ (recorder.colours.size(), 2u); // one report per closing
    // Other keys must return false so that they can travel on to other handlers.
    EXPECT_FALSE (dialogPicker.keyPressed (juce::KeyPress ('x'), nullptr));
    host.root.removeChildComponent (&dialogPicker);
}
