// The preferences panel: what it shows from the settings, the exclusive save-location boxes, the
// tooltip switch, the background colour, every change saved to the file at once, and its keys.
#include "KitTestSupport.h"
#include "WindowTestSupport.h"
#include "ui/SxPreferenceComponent.h"

#include <gtest/gtest.h>

namespace
{
struct Preferences : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::CanvasKitHost host;

    sx::SettingsFile& settings() { return *host.getApplicationProperties().getUserSettings(); }

    // The settings as a fresh reader of the file finds them.
    std::unique_ptr<sx::SettingsFile> onDisk()
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        return std::make_unique<sx::SettingsFile> (settings().getFile(), options);
    }

    std::unique_ptr<SxPreferenceComponent> open()
    {
        auto panel = std::make_unique<SxPreferenceComponent>();
        panel->setSize (450, 235);
        return panel;
    }

    void click (juce::Component& box) { static_cast<SxCheckbox&> (box).buttonClicked (nullptr); }
};
} // namespace

TEST_F (Preferences, WithNothingStoredItShowsTheDefaults)
{
    auto panel = open();
    EXPECT_TRUE (panel->imageLocationBox->isChecked());
    EXPECT_FALSE (panel->saveLocationBox->isChecked());
    EXPECT_TRUE (panel->toolTipsBox->isChecked());
    EXPECT_EQ (panel->backgroundColour, sxPackColor (255, 255, 255, 0));
    EXPECT_EQ (panel->colourChip->getBounds(), juce::Rectangle<int> (150, 52, 140, 35));
    EXPECT_EQ (panel->colourChip->picker->getBounds(),
               juce::Rectangle<int> (116, 0, 23, 23)); // at 266 in the panel
    EXPECT_GE (panel->colourChip->label->getX() + panel->colourChip->label->getWidth() - 5 -
                   panel->colourChip->label->getFont().getStringWidth ("Background Color"),
               0); // the caption fits
    EXPECT_EQ (panel->colourChip->picker->getColour(), juce::Colours::white.withAlpha ((juce::uint8)0));

    // White with alpha 0 shows as the checkerboard.
    auto& chip = *panel->colourChip->picker;
    juce::Image image (juce::Image::ARGB, chip.getWidth(), chip.getHeight(), true);
    {
        juce::Graphics g (image);
        chip.paintButton (g, false, false);
    }
    EXPECT_NE (image.getPixelAt (5, 5), image.getPixelAt (7, 5));
}

TEST_F (Preferences, ReadsTheStoredSettings)
{
    settings().setValue ("useImageLocation", false);
    settings().setValue ("showToolTips", false);
    settings().setValue ("backgroundColor.red", 10);
    settings().setValue ("backgroundColor.green", 20);
    settings().setValue ("backgroundColor.blue", 300); // out of range: clamped
    settings().setValue ("backgroundColor.alpha", 255);
    auto panel = open();
    EXPECT_FALSE (panel->imageLocationBox->isChecked());
    EXPECT_TRUE (panel->saveLocationBox->isChecked());
    EXPECT_FALSE (panel->toolTipsBox->isChecked());
    EXPECT_EQ (panel->backgroundColour, sxPackColor (10, 20, 255, 255));
}

TEST_F (Preferences, ExactlyOneSaveLocationIsCheckedAndEachClickIsSavedAtOnce)
{
    auto panel = open();
    struct Step
    {
        bool clickImageLocation;
        bool useImageLocation;
    };
    for (const Step step : {Step{false, false}, Step{false, false}, Step{true, true}, Step{true, true}})
    {
        click (step.clickImageLocation ? *panel->imageLocationBox : *panel->saveLocationBox);
        EXPECT_EQ (panel->imageLocationBox->isChecked(), step.useImageLocation);
        EXPECT_EQ (panel->saveLocationBox->isChecked(), !step.useImageLocation);
        EXPECT_EQ (host.useImageLocation, step.useImageLocation);
        EXPECT_EQ (onDisk()->getBoolValue ("useImageLocation", !step.useImageLocation),
                   step.useImageLocation);
    }
}

TEST_F (Preferences, TheTooltipSwitchTakesEffectAtOnce)
{
    auto panel = open();
    click (*panel->toolTipsBox);
    EXPECT_EQ (host.tooltipsDisabled, 1);
    EXPECT_FALSE (onDisk()->getBoolValue ("showToolTips", true));
    click (*panel->toolTipsBox);
    EXPECT_EQ (host.tooltipsEnabled, 1);
    EXPECT_TRUE (onDisk()->getBoolValue ("showToolTips", false));
}

TEST_F (Preferences, APickedBackgroundColourStoresAllFourKeys)
{
    auto panel = open();
    panel->colourChip->colorChanged (panel->colourChip->picker, sxPackColor (12, 34, 56, 78));
    EXPECT_EQ (panel->backgroundColour, sxPackColor (12, 34, 56, 78));
    auto stored = onDisk();
    EXPECT_EQ (stored->getIntValue ("backgroundColor.red"), 12);
    EXPECT_EQ (stored->getIntValue ("backgroundColor.green"), 34);
    EXPECT_EQ (stored->getIntValue ("backgroundColor.blue"), 56);
    EXPECT_EQ (stored->getIntValue ("backgroundColor.alpha"), 78);
}

TEST_F (Preferences, DoneGoesToTheMainComponentAndRebuildLeavesThePanelOpen)
{
    auto panel = open();
    juce::Button* done = nullptr;
    juce::Button* rebuild = nullptr;
    for (auto* child : panel->getChildren())
    {
        if (child->getName() == "savePreferenceDoneButton")
            done = dynamic_cast<juce::Button*> (child);
        if (child->getName() == "rebuildButton")
            rebuild = dynamic_cast<juce::Button*> (child);
    }
    ASSERT_NE (done, nullptr);
    ASSERT_NE (rebuild, nullptr);
    EXPECT_EQ (done->getBounds(), juce::Rectangle<int> (179, 202, 92, 23));
    EXPECT_EQ (rebuild->getBounds(),
               juce::Rectangle<int> (128, 163, 193, 31)); // half the 386 x 62 bar, centred

    rebuild->triggerClick();
    done->triggerClick();
    EXPECT_TRUE (
        sxtest::waitUntil ([&] { return host.presetRebuilds > 0 && !host.changedControls.empty(); }));
    EXPECT_EQ (host.presetRebuilds, 1);
    EXPECT_EQ (host.changedControls, std::vector<juce::Component*>{done});
}

// By the keyboard alone, in a window, keys through its peer: the panel takes the keys as it shows,
// Tab and Shift+Tab go round every control and stay inside, a ring shows on the one with the focus,
// and Return presses what is drawn as chosen: Done (filled while Return presses it) from the panel
// and from a check box, which Space toggles instead; the focused rebuild button itself.
TEST_F (Preferences, EveryControlIsReachedByTabWithItsFocusDrawnAndReturnPressesWhatIsDrawn)
{
    if (!sxtest::haveDisplay())
        GTEST_SKIP() << "needs a display";
    sxtest::TestWindow window (450, 235);
    const auto owned = open();
    auto* panel = owned.get();
    window.content.addAndMakeVisible (panel);
    // It asks for the keys as it shows; the test window may come up after that.
    ASSERT_TRUE (panel->getWantsKeyboardFocus());
    ASSERT_TRUE (sxtest::waitUntil (
        [&]
        {
            panel->grabKeyboardFocus();
            return panel->hasKeyboardFocus (false);
        }));
    auto* done = dynamic_cast<SxThreeImageButton*> (panel->doneButton);
    juce::Component* rebuild = nullptr;
    for (auto* child : panel->getChildren())
        if (child->getName() == "rebuildButton")
            rebuild = child;
    ASSERT_TRUE (done != nullptr && rebuild != nullptr);
    const auto press = [&] (const juce::KeyPress& key) { window.peer().handleKeyPress (key); };
    const juce::KeyPress tab (juce::KeyPress::tabKey),
        shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
        returnKey (juce::KeyPress::returnKey), space (juce::KeyPress::spaceKey);
    // The ring: bright pixels along the top edge of the control, a pixel in, where the panel's grey
    // would be (over the left part, where a check box's ring runs, clear of rounded corners).
    const auto ringShows = [&] (juce::Component& c)
    {
        const auto picture = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
        const auto area = panel->getLocalArea (&c, c.getLocalBounds());
        const int inset = std::min (12, area.getWidth() / 4);
        const int end = std::min (area.getRight() - inset, area.getX() + 60);
        int bright = 0;
        for (int x = area.getX() + inset; x < end; ++x)
            bright += picture.getPixelAt (x, area.getY() + 1).getBrightness() > 0.9f ? 1 : 0;
        return bright > (end - area.getX() - inset) * 3 / 4;
    };
    const std::vector<juce::Component*> walk{panel->imageLocationBox->imageButton,
                                             panel->saveLocationBox->imageButton,
                                             panel->toolTipsBox->imageButton,
                                             panel->colourChip->picker,
                                             rebuild,
                                             done};
    EXPECT_TRUE (done->isDrawnAsDefault());
    for (size_t i = 0; i <= walk.size(); ++i)
    {
        auto* expected = walk[i % walk.size()]; // round again to the first
        SCOPED_TRACE ("Tab " + juce::String (int (i + 1)) + " to " + expected->getName());
        press (tab);
        ASSERT_TRUE (expected->hasKeyboardFocus (false))
            << "focus on "
            << (juce::Component::getCurrentlyFocusedComponent() != nullptr
                    ? juce::Component::getCurrentlyFocusedComponent()->getName()
                    : juce::String ("nothing"));
        // The chip's ring goes round it and its caption.
        const auto ringed = [&] (juce::Component* c) -> juce::Component&
        { return c == panel->colourChip->picker ? *panel->colourChip : *c; };
        EXPECT_TRUE (ringShows (ringed (expected))) << "the focus is not drawn";
        for (auto* other : walk)
            if (other != expected)
                EXPECT_FALSE (ringShows (ringed (other))) << other->getName();
        // Done is drawn as the one Return presses unless another button takes Return itself.
        EXPECT_EQ (done->isDrawnAsDefault(), expected != rebuild && expected != panel->colourChip->picker);
    }
    press (shiftTab);
    EXPECT_TRUE (done->hasKeyboardFocus (false)) << "Shift+Tab did not go back round";

    // Space toggles the focused check box; Return there is Done's, and the box stays as it was.
    press (tab);
    ASSERT_TRUE (panel->imageLocationBox->imageButton->hasKeyboardFocus (false));
    press (tab);
    press (tab);
    ASSERT_TRUE (panel->toolTipsBox->imageButton->hasKeyboardFocus (false));
    press (space);
    ASSERT_TRUE (sxtest::waitUntil ([&] { return host.tooltipsDisabled == 1; })) << "Space did not toggle";
    EXPECT_FALSE (panel->toolTipsBox->isChecked());
    press (returnKey);
    ASSERT_TRUE (sxtest::waitUntil ([&] { return !host.changedControls.empty(); }))
        << "Return did not press Done";
    EXPECT_EQ (host.changedControls, std::vector<juce::Component*>{done});
    EXPECT_FALSE (panel->toolTipsBox->isChecked());
    EXPECT_EQ (host.tooltipsEnabled, 0);

    // Return on the focused rebuild button presses it, not Done.
    host.changedControls.clear();
    press (tab);
    press (tab);
    ASSERT_TRUE (rebuild->hasKeyboardFocus (false));
    press (returnKey);
    ASSERT_TRUE (sxtest::waitUntil ([&] { return host.presetRebuilds == 1; })) << "Return did not rebuild";
    sxtest::waitUntil ([] { return false; }, 100); // a short look for a Done that must not come
    EXPECT_TRUE (host.changedControls.empty());
}
