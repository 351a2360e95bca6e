// The application as a process working for a host: a Photos editing hand-over is applied by a
// click on "Apply to Photo" and ends with status 0; a plug-in hand-off without the host's files
// ends with status 174.
#include "AppLaunchFixture.h"
#include "frame/PhotosExchange.h"
#include "support/CameraPhoto.h"
#include "support/PhotoReadBack.h"

namespace
{
using sxtest::Launch;
using sxtest::waitUntil;
using HostLaunch = sxtest::ApplicationLaunch;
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

    markStartUpTipsSeen();

    const auto output = folder.child ("output.txt");
    Launch running ({binary.getFullPathName().toStdString(), photo.getFullPathName().toStdString(),
                     adjustments.getFullPathName().toStdString()},
                    output);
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
    const auto window = windowOf (running);
    ASSERT_FALSE (window.empty());
    // Other tests' windows may share the display: the window is raised before each look and
    // click. The button is found as a person finds it, by its teal outline in the window (below
    // the menu bar), and clicked in its middle until the program ends (a click that landed
    // elsewhere changes nothing).
    const auto findApplyButton = [&]() -> juce::Rectangle<int>
    {
        const auto image = screenshot (window);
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
    // A host's launch with no flag file (the image file alone does not do).
    const auto shared = folder.child ("data").getChildFile ("ParlumeCommon");
    ASSERT_TRUE (shared.createDirectory());
    ASSERT_TRUE (shared.getChildFile (".OrvixImg.dat").replaceWithText ("image"));
    sxtest::ProcessLaunch::Options options;
    options.outputFile = folder.child ("output.txt");
    Launch running ({pluginLaunchProduct.getFullPathName().toStdString(), "Photoshop"}, options);
    ASSERT_TRUE (running.started());
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 174) << options.outputFile.loadFileAsString();
}

// The product reads no host from its environment: started with a variable that once made it a
// host's editor, it opens its photo as any launch does.
TEST_F (HostLaunch, TheProductStartedWithTheOldTestVariableOpensItsPhoto)
{
    markStartUpTipsSeen();
    const auto photo = writePhoto ("photo.png", juce::Colours::orange);
    sxtest::ProcessLaunch::Options options;
    options.environment["SX_TEST_HOST_CODE"] = "2";
    options.outputFile = folder.child ("output.txt");
    Launch running ({binary.getFullPathName().toStdString(), photo.getFullPathName().toStdString()}, options);
    ASSERT_TRUE (running.started());
    EXPECT_TRUE (waitUntil ([&] { return setting ("ImagePath") == photo.getFullPathName(); }))
        << options.outputFile.loadFileAsString();
    running.interrupt();
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0) << options.outputFile.loadFileAsString();
}
