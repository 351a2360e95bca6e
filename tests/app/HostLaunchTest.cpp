// The application as a process working for a host: a Photos editing hand-over is applied by a
// click on "Apply to Photo" and ends with status 0; a plug-in hand-off without the host's files
// ends with status 174.
#include "frame/PhotosExchange.h"
#include "support/CameraPhoto.h"
#include "support/PhotoReadBack.h"
#include "support/ProcessLaunch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using sxtest::waitUntil;
using Launch = sxtest::ProcessLaunch;

class HostLaunch : public ::testing::Test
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

TEST_F (HostLaunch, PhotosHandOverIsAppliedByAClickOnApplyToPhoto)
{
    const auto container = folder.child ("Library/Containers/com.example.Photos.Edit/Data/tmp/PhotosPlugin");
    ASSERT_TRUE (container.createDirectory());
    const auto photo =
        sxtest::writeCameraPhoto (container.getChildFile ("IMG_0001.JPG"), 400, 300, "2020:01:02 03:04:05");
    SxPropertySet earlierEdit;
    earlierEdit.setValue ("chalkboardColorStrength", 0.9f);
    const auto adjustments = container.getChildFile ("Adjustments.photosData");
    juce::String error;
    ASSERT_TRUE (sx::photos::writeAdjustmentData (adjustments, earlierEdit, error)) << error;

    // The start-up tips (shown once) would cover the window; they were seen before.
    const auto settingsFile =
        folder.child ("config").getChildFile ("Slatecraft").getChildFile ("Slatecraft.plist");
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile.replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
        "  <VALUE name=\"SxWizardControllerShouldOpen_chalkStartupTips\" val=\"0\"/>\n</PROPERTIES>\n"));

    const auto output = folder.child ("output.txt");
    sxtest::ProcessLaunch::Options options;
    options.outputFile = output;
    Launch running ({binary.getFullPathName().toStdString(), photo.getFullPathName().toStdString(),
                     adjustments.getFullPathName().toStdString()},
                    options);
    ASSERT_TRUE (running.started());
    // The photo's first render, then the render of the earlier edit applied to it.
    ASSERT_TRUE (waitUntil (
        [&]
        {
            juce::StringArray lines;
            lines.addLines (output.loadFileAsString());
            int renders = 0;
            for (const auto& line : lines)
                renders += line.contains ("Render Complete") ? 1 : 0;
            return renders >= 2;
        },
        90000))
        << output.loadFileAsString();

    // A click on "Apply to Photo".
    juce::String windows;
    ASSERT_TRUE (waitUntil (
        [&]
        {
            return sxtest::runCommand ({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid",
                                        std::to_string (running.processId())},
                                       &windows) == 0 &&
                   windows.trim().isNotEmpty();
        },
        30000));
    juce::StringArray ids;
    ids.addLines (windows.trim());
    const auto window = ids[ids.size() - 1].toStdString();
    // Other tests' windows may share the display: the window is raised before each look and
    // click. The button is found as a person finds it, by its teal outline in the window (below
    // the menu bar), and clicked in its middle until the program ends (a click that landed
    // elsewhere changes nothing).
    const auto shot = folder.child ("window.png");
    const auto findApplyButton = [&]() -> juce::Rectangle<int>
    {
        sxtest::runCommand ({"/usr/bin/xdotool", "windowraise", window});
        if (sxtest::runCommand (
                {"/usr/bin/import", "-window", window, shot.getFullPathName().toStdString()}) != 0)
            return {};
        const auto image = juce::ImageFileFormat::loadFrom (shot);
        juce::Rectangle<int> outline;
        // In the top bar's left end, where the button goes (the tool strip below it and the preset
        // browser's tab lower down are teal too).
        for (int y = 0; y < std::min (56, image.getHeight()); ++y)
            for (int x = 0; x < std::min (260, image.getWidth()); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Teal, however the thin outline is blended with its surroundings.
                if (c.getBlue() - c.getRed() > 40 && c.getGreen() - c.getRed() > 35)
                    outline = outline.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                : outline.getUnion ({x, y, 1, 1});
            }
        return outline;
    };
    int status = -1;
    for (int attempt = 0; attempt < 6 && status == -1; ++attempt)
    {
        const auto button = findApplyButton();
        if (button.getWidth() > 100 && button.getHeight() > 15)
        {
            sxtest::runCommand ({"/usr/bin/xdotool", "mousemove", "--sync", "--window", window,
                                 std::to_string (button.getCentreX()), std::to_string (button.getCentreY())});
            sxtest::runCommand ({"/usr/bin/xdotool", "click", "1"});
        }
        status = running.waitFor (15000);
    }
    EXPECT_EQ (status, 0) << output.loadFileAsString();

    // The photo is the chalk drawing now, at its own size, with its resolution and camera data;
    // the record of the edit holds the look that was re-applied.
    const auto back = sxtest::readJpegFile (photo);
    ASSERT_TRUE (back.ok);
    EXPECT_EQ (back.width, 400);
    EXPECT_EQ (back.height, 300);
    EXPECT_NEAR (back.dpiX, 300.0, 0.5);
    EXPECT_NEAR (back.dpiY, 240.0, 0.5);
    EXPECT_EQ (sxtest::readExifText (photo, "Exif.Photo.DateTimeOriginal"), "2020:01:02 03:04:05");
    EXPECT_TRUE (adjustments.loadFileAsString().startsWith ("VER2"));
    auto record = sx::photos::readAdjustmentData (adjustments);
    ASSERT_TRUE (record.has_value());
    EXPECT_FLOAT_EQ (record->getFloatValue ("chalkboardColorStrength", -1.0f), 0.9f);
    EXPECT_GT (record->getAllProperties().size(), 5); // the effect's whole settings
}

TEST_F (HostLaunch, HandOffWithoutTheHostsFilesEndsWithStatus174)
{
    // A host-forced launch with no flag file (the image file alone does not do).
    const auto shared = folder.child ("data").getChildFile ("ParlumeCommon");
    ASSERT_TRUE (shared.createDirectory());
    ASSERT_TRUE (shared.getChildFile (".OrvixImg.dat").replaceWithText ("image"));
    sxtest::ProcessLaunch::Options options;
    options.environment["SX_TEST_HOST_CODE"] = "2";
    options.outputFile = folder.child ("output.txt");
    Launch running ({binary.getFullPathName().toStdString()}, options);
    ASSERT_TRUE (running.started());
    EXPECT_EQ (running.waitFor (60000), 174) << options.outputFile.loadFileAsString();
}
