// The preferences panel: what it shows from the settings, the exclusive save-location boxes, the
// tooltip switch, the background colour, and every change saved to the file at once.
#include "KitTestSupport.h"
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
