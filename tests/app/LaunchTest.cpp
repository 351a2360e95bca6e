// The application as a process under the virtual display: a second launch hands its file to the
// running copy and ends with status 0; quitting saves the settings and ends with status 0.
#include "AppLaunchFixture.h"

using namespace sxtest;

TEST_F (ApplicationLaunch, SecondLaunchHandsItsFileOverAndQuitSavesTheSettings)
{
    const auto first = writePhoto ("first photo.png", juce::Colours::orange);
    const auto second = writePhoto ("second.png", juce::Colours::navy);
    const std::string app = binary.getFullPathName().toStdString();

    Launch running ({app, first.getFullPathName().toStdString()});
    ASSERT_TRUE (running.started());
    // The file named on the first launch's command line opens (its path is stored on opening;
    // the settings file follows within the framework's three seconds).
    ASSERT_TRUE (waitUntil ([&] { return setting ("ImagePath") == first.getFullPathName(); }, 90000));

    Launch later ({app, second.getFullPathName().toStdString()});
    EXPECT_EQ (later.waitFor (sxtest::hangLimitMs), 0);
    EXPECT_TRUE (waitUntil ([&] { return setting ("ImagePath") == second.getFullPathName(); }));

    running.interrupt();
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);
    EXPECT_EQ (setting ("windowSavedStateFullScreen"), "0");
    EXPECT_EQ (setting ("lastVersionNumber"), "69120");
    EXPECT_FALSE (
        folder.child ("runtime").getChildFile ("Slatecraft").getChildFile ("instance.sock").exists());
}
