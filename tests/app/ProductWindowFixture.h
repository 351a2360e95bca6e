#pragma once
// The product application in a real window over a temporary settings and data folder; skipped
// without a display.
#include "app/ChalkboardApp.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sxtest
{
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

    juce::ScopedJuceInitialiser_GUI gui;
    TempFolder folder;
    std::unique_ptr<ChalkboardApp> app;
};
} // namespace sxtest
