// The style browser in the product's own window, driven by real X input (xdotool): hide and show
// it, apply a built-in preset, save the current look under a typed name, find the new preset, mark
// it as a favourite and delete it. Screenshots of the steps go to the test's folder when
// SX_SCREENSHOT_DIR names a folder.
#include "ProductWindowFixture.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/OrvixMainWindow.h"
#include "imaging/SxImageRgbaBytes.h"
#include "panels/PresetManager.h"
#include "platform/PhotoOpenPanel.h"
#include "support/CameraPhoto.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
class PresetBrowserEndToEnd : public sxtest::ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        if (IsSkipped())
            return;
        if (juce::File ("/usr/bin/xdotool").existsAsFile() == false)
            GTEST_SKIP() << "needs xdotool";
    }
    void TearDown() override
    {
        sx::setOpenPanelRunner (nullptr);
        ProductWindowFixture::TearDown();
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Runs the message loop until the condition holds (false after the time-out).
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 60000)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            pump (10);
        }
        return true;
    }

    // Runs xdotool with the arguments while this process keeps handling its events.
    static void xdo (const juce::StringArray& arguments)
    {
        juce::StringArray command ("xdotool");
        command.addArray (arguments);
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (command));
        while (process.isRunning())
            pump (10);
        EXPECT_EQ (process.getExitCode(), 0u) << command.joinIntoString (" ");
    }

    static juce::Point<int> screenCentre (juce::Component& c) { return c.getScreenBounds().getCentre(); }

    static void click (juce::Component& c)
    {
        const auto p = screenCentre (c);
        xdo ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y), "click", "1"});
        pump (100);
    }

    // A press held for 1.3 s on a component, then released.
    static void longPress (juce::Component& c)
    {
        const auto p = screenCentre (c);
        xdo ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y), "mousedown", "1"});
        pump (1300);
        xdo ({"mouseup", "1"});
        pump (400);
    }

    void screenshot (const juce::String& name)
    {
        const auto dir = juce::SystemStats::getEnvironmentVariable ("SX_SCREENSHOT_DIR", {});
        if (dir.isEmpty())
            return;
        juce::ChildProcess process;
        juce::StringArray command ({"import", "-window", "root"});
        command.add (juce::File (dir).getChildFile (name + ".png").getFullPathName());
        process.start (command);
        while (process.isRunning())
            pump (10);
    }

    bool waitForRender (GenericAppComponent& main)
    {
        pump (50);
        return pumpUntil ([&] { return !main.isBusy() && main.getDocument()->getImage() != nullptr; });
    }

    static size_t canvasDigest (GenericAppComponent& main)
    {
        const auto* image = main.getDocument()->getImage();
        if (image == nullptr)
            return 0;
        return std::hash<std::string_view>() (
            std::string_view (reinterpret_cast<const char*> (image->pixels), image->pixelCount() * 4));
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
    const auto photo =
        sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
    app = std::make_unique<ChalkboardApp>();
    app->initialise ({});
    auto* main = app->getMainComponent();
    ASSERT_NE (main, nullptr);
    sx::setOpenPanelRunner ([&] (const sx::OpenPanelRequest&) { return photo; });
    main->getPhoto();
    ASSERT_TRUE (waitForRender (*main));
    auto* browser = main->getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    // The browser opens after start-up (it was never closed before).
    ASSERT_TRUE (pumpUntil ([&] { return browser->isOpen() && !browser->isSliding(); }, 10000));
    auto* values = main->getUserSettings();

    // The first launch's tips go away with a click, as they say.
    if (auto* tips = juce::Component::getCurrentlyModalComponent())
    {
        screenshot ("0-tips");
        click (*tips);
        ASSERT_TRUE (
            pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 10000));
        pump (300);
    }
    // Hide it with its own button, and bring it back with the show button.
    click (*browser->hideButton);
    ASSERT_TRUE (pumpUntil (
        [&] { return !browser->isOpen() && !values->getBoolValue ("PresetManagerOpened", true); }));
    screenshot ("1-closed");
    click (*browser->showButton);
    ASSERT_TRUE (
        pumpUntil ([&] { return browser->isOpen() && values->getBoolValue ("PresetManagerOpened", false); }));
    EXPECT_EQ (browser->getBottom(), main->getHeight());

    // A built-in look changes the board.
    auto& list = *browser->imageList;
    ASSERT_EQ (list.presetButtons.size(), 27);
    const auto before = canvasDigest (*main);
    auto* chalk06 = buttonFor (list, "Chalk 06");
    ASSERT_NE (chalk06, nullptr);
    click (*chalk06);
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_NE (canvasDigest (*main), before);
    EXPECT_EQ (main->pendingPresetFile.getFileNameWithoutExtension(), "Chalk 06");
    screenshot ("2-applied");

    // Save the look under a typed name.
    click (*browser->saveButton);
    pump (600); // the naming dialog slides in
    screenshot ("3-naming");
    xdo ({"type", "--delay", "40", "A look"});
    xdo ({"key", "Return"});
    const auto saved = main->getPresetFolder().getChildFile ("A look.pre");
    ASSERT_TRUE (
        pumpUntil ([&] { return saved.existsAsFile() && buttonFor (list, "A look") != nullptr; }, 20000));
    EXPECT_TRUE (saved.loadFileAsString().startsWith ("VER3"));
    auto* mine = buttonFor (list, "A look");
    ASSERT_EQ (list.presetButtons.indexOf (mine), 0) << "natural order puts it first";
    screenshot ("4-saved");

    // A long press starts delete mode with hearts; the heart makes it a favourite.
    longPress (*mine);
    ASSERT_TRUE (list.isInDeleteMode());
    EXPECT_TRUE (main->pendingPresetFile.getFileNameWithoutExtension() == "Chalk 06")
        << "the long press applied nothing";
    click (*list.favouriteButtons[0]);
    EXPECT_EQ (values->getValue ("presetFavString"), "A look;");
    screenshot ("5-favoured");

    // Its delete button removes the file and the favourite.
    click (*list.deleteButtons[0]);
    ASSERT_TRUE (pumpUntil ([&] { return !saved.exists(); }, 5000));
    EXPECT_EQ (buttonFor (list, "A look"), nullptr);
    EXPECT_EQ (values->getValue ("presetFavString"), "");
    EXPECT_EQ (list.presetButtons.size(), 27);
    screenshot ("6-deleted");
}
