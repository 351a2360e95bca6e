#pragma once
// The product application in a real window over a temporary settings and data folder; skipped
// without a display.
#include "app/ChalkboardApp.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"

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

    // Runs the message loop until the condition holds (false after the time-out).
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 60000)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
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
} // namespace sxtest
