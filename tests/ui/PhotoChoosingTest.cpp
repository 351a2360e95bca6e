/*
 * Runs the photo chooser against a scripted open panel and a settings store in memory. The fixture
 * installs both for the whole process and takes them out again after each test. A test sets the
 * answer and calls a chooser, which sends its request to the script; the test then checks the
 * logged requests, the stored folder and the returned path or image.
 */
#include "ui/PhotoChoosing.h"

#include "imaging/SxImageRgbaBytes.h"
#include "platform/PhotoOpenPanel.h"
#include "platform/UserSettings.h"
#include "support/PhotoFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The loader hands back a raw pointer that the caller owns, so the tests hold it in a unique_ptr
// with this deleter.
struct ImageDeleter
{
    void operator() (SxImageRgbaBytes* image) const { delete image; }
};
using ImagePtr = std::unique_ptr<SxImageRgbaBytes, ImageDeleter>;

// Installs an in-memory settings store and a scripted open panel for one test.
struct PhotoOpenPanel : ::testing::Test
{
    PhotoOpenPanel()
    {
        sx::setUserSettingsStore (settings);
        // The runner reads the answer at each call, so a test can change it between two choices.
        // It captures this, so it must be removed before the fixture goes.
        sx::setOpenPanelRunner (
            [this] (const sx::OpenPanelRequest& request)
            {
                requests.push_back (request);
                return answer;
            });
    }
    ~PhotoOpenPanel() override
    {
        sx::setOpenPanelRunner ({});
        sx::setUserSettingsStore (nullptr);
    }

    std::shared_ptr<sx::MemorySettingsStore> settings = std::make_shared<sx::MemorySettingsStore>();
    std::vector<sx::OpenPanelRequest> requests;
    juce::File answer; // what the "user" picks; a default File cancels
    sxtest::TempFolder folder;
};
} // namespace

TEST_F (PhotoOpenPanel, RemembersTheFolderOfTheLastChoiceAndStartsAtHomeFirst)
{
    // The space and the percent sign must come back unchanged from the settings.
    const auto photos = folder.child ("My Photos 100%");
    photos.createDirectory();
    // The file is never created: choosing gives back its path without reading it.
    answer = photos.getChildFile ("picture.jpg");

    EXPECT_EQ (chooseImageFile(), answer.getFullPathName());
    EXPECT_EQ (chooseImageFile(), answer.getFullPathName());
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].startDirectory, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    EXPECT_EQ (requests[1].startDirectory, photos);
    EXPECT_EQ (settings->getValue ("LastDirectory"), photos.getFullPathName());

    // Types in both letter cases, since file names here are case-sensitive.
    const auto patterns = juce::StringArray::fromTokens (requests[0].patterns, ";", "");
    for (const char* p :
         {"*.NEF", "*.nef", "*.CR2", "*.cr2", "*.jpeg", "*.JPG", "*.png", "*.TIFF", "*.tif", "*.psd"})
        EXPECT_TRUE (patterns.contains (p)) << p;
    EXPECT_FALSE (patterns.contains ("*.bmp"));
}

TEST_F (PhotoOpenPanel, CancellingLeavesTheStoredFolderAndReturnsNothing)
{
    settings->setValue ("LastDirectory", folder.get().getFullPathName());
    EXPECT_EQ (chooseImageFile(), "");
    // A cancelled choice gives null, whereas a file that can't be read gives an image of width 0,
    // as the next test shows.
    EXPECT_EQ (chooseAndLoadImage(), nullptr);
    EXPECT_EQ (settings->getValue ("LastDirectory"), folder.get().getFullPathName());
    ASSERT_EQ (requests.size(), 2u);
    // The second request still starts at the stored folder, so the first cancel did not disturb
    // it.
    EXPECT_EQ (requests[1].startDirectory, folder.get());
}

TEST_F (PhotoOpenPanel, ChooseAndLoadDecodesTheChoiceAndGivesAnEmptyImageForAnUnreadableOne)
{
    answer = folder.child ("chosen.tif");
    sxtest::writeBytes (answer, sxtest::makeTiff (sxtest::gradientPicture (6, 2)));
    ImagePtr image (chooseAndLoadImage());
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->width, 6);

    // No such file was written, so loading fails after a valid choice; the empty image still has
    // to be deleted.
    answer = folder.child ("vanished.jpg");
    ImagePtr nothing (chooseAndLoadImage());
    ASSERT_NE (nothing, nullptr);
    EXPECT_EQ (nothing->width, 0);
}
