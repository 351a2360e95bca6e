// The application as a process under the virtual display: a second launch hands its file to the
// running copy and ends with status 0; quitting saves the settings and ends with status 0.
#include "app/LaunchFixture.h"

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
    EXPECT_EQ (later.waitFor (60000), 0);
    EXPECT_TRUE (waitUntil ([&] { return setting ("ImagePath") == second.getFullPathName(); }, 60000));

    running.interrupt();
    EXPECT_EQ (running.waitFor (20000), 0);
    EXPECT_EQ (setting ("windowSavedStateFullScreen"), "0");
    EXPECT_EQ (setting ("lastVersionNumber"), "69120");
    EXPECT_FALSE (
        folder.child ("runtime").getChildFile ("Slatecraft").getChildFile ("instance.sock").exists());
}
<<<<<<< HEAD

TEST_F (ApplicationLaunch, PhotosHandOverIsAppliedByAClickOnApplyToPhoto)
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

    // A click on "Apply to Photo" (15, 5, 130 x 24 in the window's content).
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
    // click. The button is found as a person finds it, by its teal outline in the window, and
    // clicked in its middle until the program ends (a click that landed elsewhere changes nothing).
    const auto shot = folder.child ("window.png");
    const auto findApplyButton = [&]() -> juce::Rectangle<int>
    {
        sxtest::runCommand ({"/usr/bin/xdotool", "windowraise", window});
        if (sxtest::runCommand (
                {"/usr/bin/import", "-window", window, shot.getFullPathName().toStdString()}) != 0)
            return {};
        const auto image = juce::ImageFileFormat::loadFrom (shot);
        juce::Rectangle<int> outline;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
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

TEST_F (ApplicationLaunch, HandOffWithoutTheHostsFilesEndsWithStatus174)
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
=======
>>>>>>> main
