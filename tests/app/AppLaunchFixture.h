#pragma once
// The application as a process of its own under the virtual display, for tests that start it as a
// person or the desktop does: the one fixture for such tests. The child runs with its runtime,
// settings and data folders in the test's temporary folder and without the sanitizers' leak check
// (the reason is in LeakCheck.cpp); the fixture reads back its settings, finds its window and
// takes screenshots. Children are sxtest::ProcessLaunch: SIGINT quits the program as its menu
// does, a child still running when the test ends is killed and reaped, and a wait for what a
// child would do stops as soon as the child has ended.
//
// The display is the one the test was given (CTest gives each test one of its own, already
// answering). The fixture starts only once it answers, and holds a connection to it until the
// test ends: a server that resets whenever its last client goes (a bare Xvfb, xvfb-run without
// -noreset) would otherwise reset after each of the test's short tool runs (xdotool, import),
// and refuse a program that connects meanwhile.
#include "platform/SettingsFiles.h"
#include "platform/XDisplayConnection.h"
#include "support/PhotoFixtures.h"
#include "support/ProcessLaunch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sxtest
{
using Launch = ProcessLaunch;

class ApplicationLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        if (display.isEmpty())
            GTEST_SKIP() << "needs a display";
        if (!binary.existsAsFile())
            GTEST_SKIP() << "application not built";
        waitUntil (
            [&]
            {
                displayHeld = std::make_unique<sx::XDisplayConnection> (display.toRawUTF8());
                return displayHeld->isOpen();
            });
        ASSERT_TRUE (displayHeld->isOpen()) << displayHeld->problem();
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "ASAN_OPTIONS"})
            saved.emplace_back (name, juce::SystemStats::getEnvironmentVariable (name, {}));
        ::setenv ("ASAN_OPTIONS", applicationAsanOptions().c_str(), 1);
        folder.child ("runtime").createDirectory();
        folder.child ("runtime").setExecutePermission (true);
        ::setenv ("XDG_RUNTIME_DIR", folder.child ("runtime").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", folder.child ("config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", folder.child ("data").getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved)
            if (value.isEmpty())
                ::unsetenv (name.toRawUTF8());
            else
                ::setenv (name.toRawUTF8(), value.toRawUTF8(), 1);
    }

    // A 320 x 240 photo of one colour in the test's folder.
    juce::File writePhoto (const juce::String& name, juce::Colour colour)
    {
        const auto file = folder.child (name);
        writeBytes (file,
                    makePng (flatPicture (320, 240, colour.getRed(), colour.getGreen(), colour.getBlue())));
        return file;
    }

    // The product's settings file, and the one of its default layer settings.
    juce::File settingsFile (const juce::String& name = "Slatecraft.plist") const
    {
        return folder.child ("config").getChildFile ("Slatecraft").getChildFile (name);
    }

    // Settings as after an earlier launch whose start-up tips were seen: they would cover the window.
    void markStartUpTipsSeen() const
    {
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
            "  <VALUE name=\"SxWizardControllerShouldOpen_chalkStartupTips\" val=\"0\"/>\n</PROPERTIES>\n");
    }

    // A value of the product's settings file as written so far (nothing while the file holds
    // what the settings reader refuses).
    juce::String setting (const juce::String& key)
    {
        juce::MemoryBlock bytes;
        sx::SettingsValues values;
        if (!settingsFile().loadFileAsData (bytes) ||
            sx::readSettingsText (bytes.getData(), bytes.getSize(), &values).failed())
            return {};
        const auto found = values.find (key);
        return found != values.end() ? found->second : juce::String();
    }

    // The last visible window of the process, waiting until it shows; empty when none does.
    static std::string windowOf (const ProcessLaunch& process, int timeoutMs = hangLimitMs)
    {
        juce::String windows;
        waitUntil (
            [&]
            {
                return runCommand ({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid",
                                    std::to_string (process.processId())},
                                   &windows) == 0 &&
                       windows.trim().isNotEmpty();
            },
            timeoutMs);
        juce::StringArray ids;
        ids.addLines (windows.trim());
        return ids.isEmpty() ? std::string() : ids[ids.size() - 1].toStdString();
    }

    // Answers the alerts the process's window shows with Return, as a person closes them, until the
    // condition holds: a file handed over or named at launch while an alert shows waits until it has
    // closed. The sheet that dropped in last has the keys, and once it has gone the one below it;
    // Return is pressed again, at growing intervals, while the condition does not follow (a key
    // pressed while a sheet still moves is not taken). True once the condition holds.
    bool answerAlertsUntil (const ProcessLaunch& process, const std::function<bool()>& condition)
    {
        const auto window = windowOf (process);
        if (window.empty())
            return false;
        return retryUntil (
            [&]
            {
                runCommand ({"/usr/bin/xdotool", "windowfocus", "--sync", window});
                runCommand ({"/usr/bin/xdotool", "key", "Return"});
            },
            condition, 1000);
    }

    // A picture of the window (raised first: other tests' windows may share the display), or of
    // the whole screen for "root".
    juce::Image screenshot (const std::string& window)
    {
        if (window != "root")
            runCommand ({"/usr/bin/xdotool", "windowraise", window});
        const auto shot = folder.child ("screen.png");
        shot.deleteFile();
        if (runCommand (
                {"/usr/bin/import", "-window", window, "png:" + shot.getFullPathName().toStdString()}) != 0)
            return {};
        return juce::ImageFileFormat::loadFrom (shot);
    }

    // A display number that no server holds now: neither its lock file nor its socket exists.
    static juce::String displayWithoutServer()
    {
        for (int number = 917;; ++number)
            if (!juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists() &&
                !juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists())
                return ":" + juce::String (number);
    }

    // The application built beside the tests, or the one SX_APP_BINARY names (to try another build).
    juce::File binary{juce::SystemStats::getEnvironmentVariable ("SX_APP_BINARY", {}).isNotEmpty()
                          ? juce::File (juce::SystemStats::getEnvironmentVariable ("SX_APP_BINARY", {}))
                          : juce::File (SX_BUILD_DIR).getChildFile ("app/Slatecraft")};
    // The product with its plug-in launch switch on, built beside the tests
    // (tests/helpers/PluginLaunchProduct.cpp): started with "Photoshop" first on its command line, it
    // works for a host as a host's plug-in starts it.
    juce::File pluginLaunchProduct{SX_PLUGIN_LAUNCH_PRODUCT};
    TempFolder folder;
    std::vector<std::pair<juce::String, juce::String>> saved;
    std::unique_ptr<sx::XDisplayConnection> displayHeld;
};
} // namespace sxtest
