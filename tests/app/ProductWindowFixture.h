#pragma once
// The product application in a real window over a temporary settings and data folder; skipped
// without a display.
#include "app/ChalkboardApp.h"
#include "platform/AppPaths.h"
#include "platform/PhotoOpenPanel.h"
#include "support/TempFolder.h"
#include "support/TestTimeouts.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ChalkboardAppComponent.h"

namespace sxtest
{
// The product's component with Apply's last step (ending the process) counted instead, and the
// application that makes it.
class ApplyRecordingComponent : public ChalkboardAppComponent
{
public:
    void quitAfterApply() override { ++quits; }
    int quits = 0;
};

class ApplyRecordingApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new ApplyRecordingComponent(); }
};

class ProductWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display";
        sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
    }
    void TearDown() override
    {
        app.reset();
        sx::paths::clearOverrideRoots();
    }

    // Runs the message loop until the condition holds (false after the time-out, scaled for the
    // sanitizer runs).
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 60000)
    {
        const auto end =
            juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (sxtest::scaledTimeout (timeoutMs));
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
        return true;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TempFolder folder;
    std::unique_ptr<ChalkboardApp> app;
};

// The same, driven by real pointer and key input from the window system (xdotool over XTest);
// skipped without xdotool. Real input moves the display's one pointer, which window tests of other
// processes share: the fixture holds a lock across processes while it runs.
class RealInputWindowFixture : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        if (IsSkipped())
            return;
        if (!juce::File ("/usr/bin/xdotool").existsAsFile())
            GTEST_SKIP() << "needs xdotool";
        pointerLock.enter();
    }
    void TearDown() override
    {
        sx::setOpenPanelRunner (nullptr);
        ProductWindowFixture::TearDown();
    }

    // Runs xdotool with the arguments while the message loop runs, then lets the events arrive.
    static bool xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command ("/usr/bin/xdotool");
        command.addArray (arguments);
        juce::ChildProcess child;
        if (!child.start (command))
            return false;
        // Short slices, so that the events xdotool sends are handled as they arrive.
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (child.isRunning())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        return child.getExitCode() == 0;
    }

    // With SX_E2E_SHOTS naming a folder, a picture of the screen (for looking at by hand).
    static void screenshot (const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("SX_E2E_SHOTS", {});
        if (folder.isEmpty())
            return;
        juce::ChildProcess child;
        if (child.start (juce::StringArray {"import", "-window", "root", folder + "/" + name + ".png"}))
            ProductWindowFixture::pumpUntil ([&child] { return !child.isRunning(); }, 20000);
    }

    juce::InterProcessLock pointerLock{"slatecraft-window-tests"};
};
} // namespace sxtest
