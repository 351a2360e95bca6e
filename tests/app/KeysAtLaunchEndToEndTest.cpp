// Keys typed as the program's window first appears, by real X input (xdotool) to the program
// started as a person starts it: Ctrl+O, a photo's full path and Return, sent the moment the window
// is mapped. The keys are the person's: the open panel comes up drawn, above the start-up tips on a
// first launch, takes the path typed ahead, and the photo opens. Before, the first launch's panel
// was made behind the window that the start then raised (nothing drawn, nothing answered but a
// blind Escape), and a later launch dropped Ctrl+O and the path.
#include "AppLaunchFixture.h"
#include "support/DisplayLock.h"

namespace
{
using sxtest::Launch;
using sxtest::runCommand;
using sxtest::waitUntil;

// The process's visible windows, as xdotool lists them.
juce::StringArray visibleWindows (const Launch& process)
{
    juce::String listed;
    runCommand (
        {"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string (process.processId())},
        &listed);
    juce::StringArray ids;
    ids.addLines (listed.trim());
    ids.removeEmptyStrings();
    return ids;
}

// The mean of the area's pixels' lightness (0 to 255).
int meanLightness (const juce::Image& shot, juce::Rectangle<int> area)
{
    area = area.getIntersection (shot.getBounds());
    int64_t sum = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = shot.getPixelAt (x, y);
            sum += (p.getRed() + p.getGreen() + p.getBlue()) / 3;
        }
    return area.isEmpty() ? 0 : static_cast<int> (sum / (area.getWidth() * area.getHeight()));
}

class KeysAtLaunchEndToEnd : public sxtest::ApplicationLaunch
{
protected:
    void SetUp() override
    {
        ApplicationLaunch::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!juce::File ("/usr/bin/xdotool").existsAsFile())
            GTEST_SKIP() << "xdotool is not installed";
        pointerLock.enter();
    }

    juce::InterProcessLock pointerLock{sxtest::displayLockName()};
};
} // namespace

TEST_F (KeysAtLaunchEndToEnd, CtrlOAndAPathTypedAsTheWindowAppearsOpenThePhoto)
{
    for (const bool firstLaunch : {true, false})
    {
        SCOPED_TRACE (firstLaunch ? "a first launch, its start-up tips due" : "a later launch");
        settingsFile().deleteFile();
        if (!firstLaunch)
            markStartUpTipsSeen();
        const auto photo =
            writePhoto (firstLaunch ? "first launch.png" : "later launch.png", juce::Colours::teal);

        Launch program ({binary.getFullPathName().toStdString()}, folder.child ("program.log"));
        juce::StringArray windows;
        ASSERT_TRUE (waitUntil (
            [&]
            {
                windows = visibleWindows (program);
                return !windows.isEmpty();
            },
            sxtest::hangLimitMs, 5))
            << "no window";
        // At once: the keyboard to the window as it appears, the shortcut, the path and Return
        // (xdotool types everything after "type" as text).
        ASSERT_EQ (runCommand ({"/usr/bin/xdotool", "windowfocus", windows[0].toStdString(), "key", "ctrl+o",
                                "type", "--delay", "5", photo.getFullPathName().toStdString()}),
                   0);
        ASSERT_EQ (runCommand ({"/usr/bin/xdotool", "key", "Return"}), 0);

        EXPECT_TRUE (waitUntil ([&] { return setting ("ImagePath") == photo.getFullPathName(); }))
            << "the photo typed ahead did not open; the program's windows: "
            << visibleWindows (program).joinIntoString (" ");
        // The panel went with its Return: the main window is the program's one window shown.
        EXPECT_TRUE (waitUntil ([&] { return visibleWindows (program).size() == 1; }))
            << visibleWindows (program).joinIntoString (" ");

        // The window answers (a click takes the start-up tips away where they show) and shows the
        // photo's board, dark in the middle of the canvas, where an empty canvas is light.
        const auto window = windowOf (program);
        ASSERT_FALSE (window.empty());
        int board = -1;
        EXPECT_TRUE (sxtest::retryUntil (
            [&] {
                runCommand (
                    {"/usr/bin/xdotool", "mousemove", "--window", window, "500", "300", "click", "1"});
            },
            [&]
            {
                const auto shot = screenshot (window);
                board = shot.isValid() ? meanLightness (shot, {shot.getWidth() * 37 / 100 - 30,
                                                               shot.getHeight() * 45 / 100 - 30, 60, 60})
                                       : -1;
                return board >= 0 && board < 120;
            }))
            << "the board's lightness " << board;

        program.interrupt();
        EXPECT_EQ (program.waitFor (sxtest::hangLimitMs), 0);
    }
}
