// The style browser in the product's own window, driven by real X input (xdotool): hide and show
// it, apply a built-in preset, save the current look under a typed name, find the new preset, mark
// it as a favourite and delete it; and, in a product that switches the category browser on, its
// category tabs and their presets. Screenshots of the steps go to the test's folder when
// SX_E2E_SCREENSHOTS names a folder.
#include "RealInputFixture.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/OrvixMainWindow.h"
#include "imaging/PresetContainer.h"
#include "imaging/SxImageRgbaBytes.h"
#include "panels/PresetManager.h"
#include "panels/PresetManagerCategory.h"
#include "platform/PhotoOpenPanel.h"
#include "support/CameraPhoto.h"
#include "support/TestTimeouts.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxNamingDialog.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
// The fixture holds the shared display's pointer for the test and skips without xdotool.
class PresetBrowserEndToEnd : public sxtest::RealInputFixture
{
protected:
    void TearDown() override
    {
        sx::setOpenPanelRunner (nullptr);
        RealInputFixture::TearDown();
    }

    // Starts the application over a photo and waits until the browser has opened (it opens after
    // start-up when it was never closed before) and the first launch's tips have gone.
    void launchWithPhoto (std::unique_ptr<ChalkboardApp> application)
    {
        const auto photo =
            sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
        // The first launch's tips are not what these tests are about (they open once start-up completes).
        auto* main = startApplication (std::move (application));
        ASSERT_NE (main, nullptr);
        ASSERT_TRUE (openPhoto (*main, photo));
        auto* browser = main->getPresetBrowser();
        ASSERT_NE (browser, nullptr);
        ASSERT_TRUE (pumpUntil ([&] { return browser->isOpen() && !browser->isSliding(); }));

        // The first launch's tips go away with a click, as they say.
        if (juce::Component::getCurrentlyModalComponent() != nullptr)
        {
            screenshot ("0-tips");
            pump (700); // they finish appearing first
            ASSERT_TRUE (clickUntil ([] { return juce::Component::getCurrentlyModalComponent(); },
                                     [] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
            pump (300);
        }
    }

    static PresetImageListButton* buttonFor (PresetImageList& list, const juce::String& presetName)
    {
        for (auto* button : list.presetButtons)
            if (juce::File (button->presetPath).getFileNameWithoutExtension() == presetName)
                return button;
        return nullptr;
    }
};
} // namespace

TEST_F (PresetBrowserEndToEnd, ApplySaveFavourAndDeleteByHand)
{
    ASSERT_NO_FATAL_FAILURE (launchWithPhoto (std::make_unique<ChalkboardApp>()));
    auto* main = app->getMainComponent();
    auto* browser = main->getPresetBrowser();
    auto* values = main->getUserSettings();
    // Hide it with its own button, and bring it back with the show button.
    ASSERT_TRUE (
        clickUntil ([&] { return browser->hideButton; }, [&]
                    { return !browser->isOpen() && !values->getBoolValue ("PresetManagerOpened", true); }));
    screenshot ("1-closed");
    ASSERT_TRUE (
        clickUntil ([&] { return browser->showButton; }, [&]
                    { return browser->isOpen() && values->getBoolValue ("PresetManagerOpened", false); }));
    EXPECT_EQ (browser->getBottom(), main->getHeight());

    // A built-in look changes the board.
    auto& list = *browser->imageList;
    ASSERT_EQ (list.presetButtons.size(), 27);
    const auto before = canvasDigest (*main);
    ASSERT_TRUE (
        clickUntil ([&] { return buttonFor (list, "Chalk 06"); },
                    [&] { return main->pendingPresetFile.getFileNameWithoutExtension() == "Chalk 06"; }));
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_NE (canvasDigest (*main), before);
    screenshot ("2-applied");

    // Save the look under a typed name.
    SxNamingDialog* dialog = nullptr;
    auto findDialog = [&]
    {
        for (auto* child : main->getChildren())
            if (auto* d = dynamic_cast<SxNamingDialog*> (child))
                dialog = d;
        return dialog != nullptr;
    };
    ASSERT_TRUE (clickUntil ([&] { return browser->saveButton; }, findDialog));
    ASSERT_TRUE (pumpUntil ([&] { return !dialog->animator.isAnimating (dialog); }));
    // Type again if the keys went to another window.
    EXPECT_TRUE (tryUntil (
        [&]
        {
            click (*dialog->nameBox);
            xdo ({"key", "ctrl+a", "BackSpace"});
            xdo ({"type", "--delay", "40", "A look"});
        },
        [&] { return dialog->nameBox->getText() == "A look"; }));
    screenshot ("3-naming");
    ASSERT_EQ (dialog->nameBox->getText(), "A look");
    const auto saved = main->getPresetFolder().getChildFile ("A look.pre");
    // Return again while the dialog is still there (it goes once it has taken the name).
    tryUntil (
        [&]
        {
            dialog = nullptr;
            if (findDialog())
            {
                raise (*dialog);
                xdo ({"key", "Return"});
            }
        },
        [&] { return saved.existsAsFile(); });
    ASSERT_TRUE (pumpUntil ([&] { return saved.existsAsFile() && buttonFor (list, "A look") != nullptr; }));
    EXPECT_TRUE (saved.loadFileAsString().startsWith ("VER3"));
    ASSERT_EQ (list.presetButtons.indexOf (buttonFor (list, "A look")), 0) << "natural order puts it first";
    screenshot ("4-saved");

    // A long press starts delete mode with hearts; the heart makes it a favourite.
    ASSERT_TRUE (
        clickUntil ([&] { return buttonFor (list, "A look"); }, [&] { return list.isInDeleteMode(); }, true));
    EXPECT_TRUE (main->pendingPresetFile.getFileNameWithoutExtension() == "Chalk 06")
        << "the long press applied nothing";
    ASSERT_TRUE (clickUntil ([&] { return list.favouriteButtons[0]; },
                             [&] { return values->getValue ("presetFavString") == "A look;"; }));
    screenshot ("5-favoured");

    // Its delete button removes the file and the favourite.
    ASSERT_TRUE (clickUntil ([&] { return list.deleteButtons[0]; }, [&] { return !saved.exists(); }));
    EXPECT_EQ (buttonFor (list, "A look"), nullptr);
    EXPECT_EQ (values->getValue ("presetFavString"), "");
    EXPECT_EQ (list.presetButtons.size(), 27);
    screenshot ("6-deleted");
}

TEST_F (PresetBrowserEndToEnd, ADamagedPresetSaysSoWhenChosenAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE (launchWithPhoto (std::make_unique<ChalkboardApp>()));
    auto* main = app->getMainComponent();
    auto& list = *main->getPresetBrowser()->imageList;
    ASSERT_NE (list.selectionFrame, nullptr);
    const auto frameRestsOn = [&] (const juce::String& name)
    {
        auto* button = buttonFor (list, name);
        return button != nullptr && !list.animator.isAnimating (list.selectionFrame) &&
               list.selectionFrame->isVisible() && list.selectionFrame->getAlpha() == 1.0f &&
               list.selectionFrame->getPosition() == button->getPosition();
    };

    // A look applied first: its preset carries the selection frame.
    ASSERT_TRUE (
        clickUntil ([&] { return buttonFor (list, "Chalk 06"); },
                    [&] { return main->pendingPresetFile.getFileNameWithoutExtension() == "Chalk 06"; }));
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_TRUE (pumpUntil ([&] { return frameRestsOn ("Chalk 06"); }));
    const auto applied = canvasDigest (*main);
    const int undoIndex = main->getUndoRing().getCurrentIndex();

    // One bit changed in another preset: its text is no longer UTF-8. Its thumbnail still shows.
    const auto damaged = main->getPresetFolder().getChildFile ("Chalk 01.pre");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (damaged.loadFileAsData (bytes));
    ASSERT_GT (bytes.getSize(), 737u);
    bytes[737] = static_cast<char> (bytes[737] ^ 0x80);
    ASSERT_TRUE (damaged.replaceWithData (bytes.getData(), bytes.getSize()));

    ASSERT_TRUE (clickUntil ([&] { return buttonFor (list, "Chalk 01"); }, [&] { return !shownAlerts().empty(); }));
    const auto alerts = shownAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0]->getTitle(), "Cannot Apply Preset");
    EXPECT_EQ (alerts[0]->getMessage(), "The preset \"Chalk 01.pre\" cannot be read. Nothing was changed.");
    // The look, the undo history and the selection stay with the preset applied before.
    EXPECT_TRUE (pumpUntil ([&] { return frameRestsOn ("Chalk 06"); }));
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (canvasDigest (*main), applied);
    EXPECT_EQ (main->getUndoRing().getCurrentIndex(), undoIndex);
    screenshot ("damaged-preset");

    // The alert goes with a click on its button.
    EXPECT_TRUE (clickUntil (
        [&]() -> juce::Component*
        {
            const auto shown = shownAlerts();
            return shown.empty() ? nullptr : findShowingNamed (*shown.back(), "sxAlertDoneButton");
        },
        [&] { return shownAlerts().empty(); }));
    EXPECT_TRUE (frameRestsOn ("Chalk 06"));
}

namespace
{
// A user preset whose thumbnail is one colour.
void writeColouredPreset (const juce::File& file, juce::Colour colour)
{
    juce::Image picture (juce::Image::RGB, 64, 64, true);
    picture.clear (picture.getBounds(), colour);
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat().writeImageToStream (picture, jpeg);
    SxPropertySet body;
    body.setValue ("k", "v");
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (sx::writePresetContainer (out, body, jpeg.getMemoryBlock()));
}
} // namespace

TEST_F (PresetBrowserEndToEnd, CategoryTabsShowTheirPresetsWhenSwitchedOn)
{
    const auto root = sx::paths::dataFolder (ChalkboardApp::kProductName).getChildFile ("EffectPresets");
    writeColouredPreset (root.getChildFile ("Zeta/Blue Night.pre"), juce::Colours::royalblue);
    writeColouredPreset (root.getChildFile ("alpha 2/Red One.pre"), juce::Colours::firebrick);
    writeColouredPreset (root.getChildFile ("alpha 2/Red Two.pre"), juce::Colours::orangered);
    writeColouredPreset (root.getChildFile ("Alpha 10/Green.pre"), juce::Colours::seagreen);
    ASSERT_NO_FATAL_FAILURE (launchWithPhoto (std::make_unique<sxtest::CategoryProductApp>()));
    auto* main = app->getMainComponent();
    auto* browser = dynamic_cast<PresetManagerCategory*> (main->getPresetBrowser());
    ASSERT_NE (browser, nullptr);

    // Projects first, then the folders in natural order (the built-in presets' folder among them);
    // the empty Projects list shows first.
    ASSERT_EQ (browser->effectStrip->texts.joinIntoString ("|"), "Projects|alpha 2|Alpha 10|Slatecraft|Zeta");
    EXPECT_TRUE (root.getChildFile ("Projects").isDirectory());
    auto& list = *browser->imageList;
    EXPECT_EQ (list.presetButtons.size(), 0);
    screenshot ("categories-1-projects");

    // A click on a tab shows that category's presets.
    struct Step
    {
        int tab;
        const char* presets;
    };
    for (const auto& step : {Step{4, "Blue Night"}, Step{1, "Red One|Red Two"}})
    {
        SCOPED_TRACE (step.presets);
        auto shown = [&]
        {
            juce::StringArray names;
            for (auto* button : list.presetButtons)
                names.add (juce::File (button->presetPath).getFileNameWithoutExtension());
            return names.joinIntoString ("|");
        };
        ASSERT_TRUE (clickUntil ([&] { return browser->effectStrip->tabs[step.tab]; },
                                 [&] { return shown() == step.presets; }));
        EXPECT_EQ (browser->effectStrip->selectedTab, browser->effectStrip->tabs[step.tab]);
        EXPECT_EQ (main->getUserSettings()->getIntValue ("LastPresetCategory"), step.tab);
        pump (400); // the selection's fades
        screenshot ("categories-2-tab-" + juce::String (step.tab));
    }
}
