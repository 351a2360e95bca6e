// The application as a process under the virtual display: a second launch hands its file to the
// running copy and ends with status 0; quitting saves the settings and ends with status 0.
#include "support/ProcessLaunch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using sxtest::waitUntil;
using Launch = sxtest::ProcessLaunch;

class ApplicationLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";
        if (!binary.existsAsFile())
            GTEST_SKIP() << "application not built";
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            saved.emplace_back (name, juce::SystemStats::getEnvironmentVariable (name, {}));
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

    juce::File writePhoto (const juce::String& name, juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, 320, 240, true);
        juce::Graphics (image).fillAll (colour);
        const auto file = folder.child (name);
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    // A value of the product's settings file as written so far.
    juce::String setting (const juce::String& key)
    {
        const auto file =
            folder.child ("config").getChildFile ("Slatecraft").getChildFile ("Slatecraft.plist");
        if (auto xml = juce::parseXML (file))
            if (auto* entry = xml->getChildByAttribute ("name", key))
                return entry->getStringAttribute ("val");
        return {};
    }

    juce::File binary{juce::File (SX_BUILD_DIR).getChildFile ("app/Slatecraft")};
    sxtest::TempFolder folder;
    std::vector<std::pair<juce::String, juce::String>> saved;
};
} // namespace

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
    EXPECT_EQ (later.waitFor (60000), 0);
    EXPECT_TRUE (waitUntil ([&] { return setting ("ImagePath") == second.getFullPathName(); }, 60000));

    running.interrupt();
    EXPECT_EQ (running.waitFor (20000), 0);
    EXPECT_EQ (setting ("windowSavedStateFullScreen"), "0");
    EXPECT_EQ (setting ("lastVersionNumber"), "69120");
    EXPECT_FALSE (
        folder.child ("runtime").getChildFile ("Slatecraft").getChildFile ("instance.sock").exists());
}
