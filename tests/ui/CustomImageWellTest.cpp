// The custom image well: thumbnail and preview geometry, what each client is told, files that
// cannot be decoded, the open panel, the close button and dropped files.
#include "TestHost.h"
#include "imaging/SxImageRgbaBytes.h"
#include "platform/PhotoOpenPanel.h"
#include "platform/UserSettings.h"
#include "support/PhotoFixtures.h"
#include "support/TempFolder.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxCustomImageComponent.h"

#include <gtest/gtest.h>

// Checks the well in two stages: first the pure size calculations, then a live component with
// recording clients attached. The fixture swaps the process-wide settings store and open panel for
// its own, so a test picks the file the panel returns and can read back what was stored. Loads
// come in through a direct call, the panel or a drop, and the tests compare what reaches a client
// that wants pixels with what reaches one that wants only the path. Clicks are delivered
// asynchronously, so tests that click wait for the callbacks before asserting.
TEST (ImageWellGeometry, ThumbnailsAreThreeHundredAlongTheLongerSidePlusOne)
{
    struct Case
    {
        int w, h, tw, th;
    };
    // The shorter side is scaled by the same factor and cut to a whole number before the one is
    // added: 3000 x 2000 gives 2000 * 300 / 3000 + 1 = 201, and 1 x 1000 gives 0 + 1 = 1, so no
    // side reaches zero. Small pictures are scaled up too, as 60 x 40 shows.
    const Case cases[] = {{3000, 2000, 301, 201},  {2000, 3000, 201, 301}, {500, 500, 301, 301},
                          {60, 40, 301, 201},      {1, 1000, 1, 301},      {1000, 1, 301, 1},
                          {65535, 65535, 301, 301}};
    for (const auto& c : cases)
        EXPECT_EQ (sxWellThumbnailSize (c.w, c.h), juce::Point<int> (c.tw, c.th)) << c.w << " x " << c.h;
}

TEST (ImageWellGeometry, ThePreviewCoversTheSquareCentredAndCutEqually)
{
    const auto wide = sxWellPreviewArea (301, 201);
    // The shorter side fills the 200 pixel square, so the width is 200 * 301 / 201 = 299.5 and the
    // overhang on each side is (299.5 - 200) / 2 = 49.75.
    EXPECT_NEAR (wide.left, -49.75f, 0.01f);
    // The right and bottom edges name the last pixel, not the one past it; hence the + 1 for a
    // width, and 199 as the far edge of a 200 pixel square.
    EXPECT_NEAR (wide.right - wide.left + 1.0f, 299.5f, 0.01f);
    EXPECT_NEAR (wide.left + wide.right, 199.0f, 0.01f); // centred
    EXPECT_EQ (wide.top, 0.0f);
    EXPECT_EQ (wide.bottom, 199.0f);

    const auto tall = sxWellPreviewArea (201, 301);
    EXPECT_NEAR (tall.top, -49.75f, 0.01f);
    EXPECT_EQ (tall.left, 0.0f);
    const auto square = sxWellPreviewArea (301, 301);
    EXPECT_EQ (square.left, 0.0f);
    EXPECT_EQ (square.right, 199.0f);
}

//==============================================================================
namespace
{
// Records what the well reports. The pointers in images are not owned and may be stale after the
// callback, so tests only compare them with null; the size is copied while the image is certain to
// be alive.
struct Client : SxCustomImageComponentCallback
{
    explicit Client (bool wants) : wanted (wants) {}
    ~Client()
    {
        for (auto* image : kept)
            image->release();
    }
    bool wantsImage() override { return wanted; }
    void imageChosen (SxImageRgbaBytes* image, const juce::String& path) override
    {
        images.push_back (image);
        paths.push_back (path);
        if (image != nullptr)
        {
            sizes.push_back ({image->width, image->height});
            // With keep set the client takes a reference of its own, which the destructor gives
            // back; each retain here is matched by one release there.
            if (keep)
            {
                image->retain();
                kept.push_back (image);
            }
        }
    }
    void chooserCancelled() override { ++cancels; }
    void closeClicked() override { ++closes; }

    bool wanted, keep = false;
    std::vector<SxImageRgbaBytes*> images, kept;
    std::vector<juce::String> paths;
    std::vector<juce::Point<int>> sizes;
    int cancels = 0, closes = 0;
};

struct ImageWell : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TestKitHost host;
    sxtest::TempFolder folder;
    std::shared_ptr<sx::MemorySettingsStore> settings = std::make_shared<sx::MemorySettingsStore>();
    juce::File chosen;
    int panels = 0;
    juce::Component parent;
    SxCustomImageComponent well{"sourceImage", "Source Image"};
    Client wants{true}, pathOnly{false};

    ImageWell()
    {
        sx::setUserSettingsStore (settings);
        // The runner captures this fixture, so the destructor has to clear it before the fixture
        // goes, or a later panel would call into a dead object.
        sx::setOpenPanelRunner (
            [this] (const sx::OpenPanelRequest&)
            {
                ++panels;
                return chosen;
            });
        parent.setSize (256, 60);
        parent.addAndMakeVisible (well);
        well.imageCallbacks = {&wants, &pathOnly};
    }
    ~ImageWell() override
    {
        parent.removeChildComponent (&well);
        sx::setOpenPanelRunner ({});
        sx::setUserSettingsStore (nullptr);
    }

    juce::File writeFile (const juce::String& name, const sxtest::Bytes& bytes)
    {
        const auto file = folder.child (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }
    // The name is the same on each call, so a second photo in one test overwrites the first; only
    // its size tells the two loads apart.
    juce::File photo (int w = 60, int h = 40)
    {
        return writeFile ("photo.png", sxtest::makePng (sxtest::flatPicture (w, h, 200, 40, 10)));
    }
    juce::Image wellImage() const { return well.wellButton->getNormalImage(); }
};
} // namespace

TEST_F (ImageWell, IsLaidOutWithItsCloseButtonOnTheWellAndTheFrameOnTop)
{
    EXPECT_EQ (well.getBounds(), juce::Rectangle<int> (0, 0, 256, 60));
    EXPECT_EQ (well.wellButton->getBounds(), juce::Rectangle<int> (201, 10, 50, 50));
    EXPECT_EQ (well.captionLabel->getBounds(), juce::Rectangle<int> (36, 25, 150, 23));
    // The close button is a child of the well button, so its bounds count from the well button's
    // corner and a click on it lies over the well's own click area.
    EXPECT_EQ (well.closeButton->getParentComponent(), well.wellButton);
    EXPECT_EQ (well.closeButton->getBounds(), juce::Rectangle<int> (0, 0, 23, 23));
    EXPECT_FALSE (well.closeButton->isVisible());
    // The last child is drawn on top of its siblings, which is where the frame has to be to stay
    // visible over the well.
    auto* frame = well.getChildComponent (well.getNumChildComponents() - 1);
    EXPECT_NE (dynamic_cast<SxBorderComponent*> (frame), nullptr);
    EXPECT_EQ (frame->getBounds(), well.getLocalBounds());
}

TEST_F (ImageWell, ALoadShowsThePreviewAndTellsEachClientWhatItWants)
{
    const auto file = photo();
    well.loadImageFile (file.getFullPathName());
    ASSERT_EQ (wants.images.size(), 1u);
    EXPECT_NE (wants.images[0], nullptr);
    EXPECT_EQ (wants.sizes[0], juce::Point<int> (60, 40));
    EXPECT_EQ (wants.paths[0], file.getFullPathName());
    // Exactly one call, with a null image: a client that does not want pixels still hears of the
    // load and gets the path.
    EXPECT_EQ (pathOnly.images, std::vector<SxImageRgbaBytes*>{nullptr});
    EXPECT_EQ (pathOnly.paths[0], file.getFullPathName());

    EXPECT_TRUE (well.hasImage);
    EXPECT_TRUE (well.closeButton->isVisible());
    ASSERT_EQ (wellImage().getWidth(), 200);
    EXPECT_EQ (wellImage().getPixelAt (100, 100), juce::Colour (200, 40, 10));
    EXPECT_EQ (wellImage().getPixelAt (0, 0), juce::Colour (200, 40, 10)); // covered edge to edge
}

TEST_F (ImageWell, AClientMayKeepTheDecodedImageByTakingAReference)
{
    wants.keep = true;
    well.loadImageFile (photo().getFullPathName());
    ASSERT_EQ (wants.kept.size(), 1u);
    EXPECT_EQ (wants.kept[0]->getRefCount(), 1); // the well has let go of its own
    EXPECT_EQ (wants.kept[0]->width, 60);
}

TEST_F (ImageWell, AFileThatCannotBeDecodedChangesNothingButPathClientsHearOfIt)
{
    well.loadImageFile (photo().getFullPathName());
    // Copying a juce::Image shares its pixels, and == asks whether both refer to the same pixel
    // data, so the check below fails even if an identical preview is built anew.
    const auto shown = wellImage();
    const auto broken = writeFile ("broken.png", sxtest::Bytes (64, 0x5a));
    const auto missing = folder.child ("missing.jpg");
    // One file exists but holds 64 bytes that are no picture, the other does not exist; both have
    // to end the same way.
    for (const auto& file : {broken, missing})
    {
        well.loadImageFile (file.getFullPathName());
        EXPECT_EQ (wants.images.size(), 1u); // nothing more for the client that wants the image
        EXPECT_EQ (pathOnly.paths.back(), file.getFullPathName());
        EXPECT_EQ (pathOnly.images.back(), nullptr);
        EXPECT_TRUE (well.hasImage);
        EXPECT_TRUE (wellImage() == shown);
    }

    // The same failure on a well that never had an image: it stays empty and shows no close
    // button.
    SxCustomImageComponent empty ("fresh", "Fresh");
    Client picky (true);
    empty.imageCallbacks = {&picky};
    empty.loadImageFile (broken.getFullPathName());
    EXPECT_TRUE (picky.images.empty());
    EXPECT_FALSE (empty.hasImage);
    EXPECT_FALSE (empty.closeButton->isVisible());
}

TEST_F (ImageWell, TheOpenPanelLoadsTheChosenFileOrReportsTheCancel)
{
    well.loadImageFile (photo().getFullPathName());
    chosen = juce::File();
    // triggerClick only posts the click, hence the wait; chooseImageFile further down runs the
    // panel before it returns and can be checked at once.
    well.wellButton->triggerClick();
    EXPECT_TRUE (
        sxtest::waitUntil ([&] { return panels == 1 && wants.cancels == 1 && pathOnly.cancels == 1; }));
    EXPECT_EQ (panels, 1);
    EXPECT_EQ (wants.cancels, 1);
    EXPECT_EQ (pathOnly.cancels, 1);
    EXPECT_TRUE (well.hasImage); // the image stays

    chosen = photo (30, 90);
    well.chooseImageFile();
    EXPECT_EQ (wants.sizes.back(), juce::Point<int> (30, 90));
    // The folder of the chosen file is stored, not the file's own path.
    EXPECT_EQ (settings->getValue (sx::kLastDirectoryKey), folder.get().getFullPathName());
}

TEST_F (ImageWell, TheCloseButtonTellsTheClientsAndEmptiesTheWell)
{
    well.loadImageFile (photo().getFullPathName());
    well.closeButton->triggerClick();
    EXPECT_TRUE (sxtest::waitUntil ([&] { return wants.closes == 1 && pathOnly.closes == 1; }));
    EXPECT_EQ (wants.closes, 1);
    EXPECT_EQ (pathOnly.closes, 1);
    // Closing also sends a null image with an empty path, even to the client that wants pixels. A
    // failed load sends that client nothing, so for it null means the well was emptied.
    EXPECT_EQ (wants.images.back(), nullptr);
    EXPECT_EQ (wants.paths.back(), juce::String());
    EXPECT_FALSE (well.hasImage);
    EXPECT_FALSE (well.closeButton->isVisible());
    EXPECT_EQ (panels, 0); // the click did not reach the well under it
}

TEST_F (ImageWell, DropsOfImageFilesAreAcceptedAndTheFirstNameIsLoaded)
{
    struct Case
    {
        juce::StringArray files;
        bool accepted;
    };
    // The names alone decide, as the test creates none of these files. Case does not matter, one
    // image name among several is enough, and the ending counts even without a dot, as in
    // photopng.
    const Case cases[] = {{{"/tmp/a.Tiff"}, true},  {{"/tmp/notes.txt", "/tmp/b.png"}, true},
                          {{"/tmp/x.gif"}, false},  {{"/tmp/photopng"}, true},
                          {{"/tmp/raw.CR2"}, true}, {{}, false}};
    for (const auto& c : cases)
        EXPECT_EQ (well.isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (",");

    const auto file = photo();
    well.filesDropped ({file.getFullPathName(), "/tmp/other.png"}, 10, 10);
    // Comparing the whole list shows that the second dropped name led to no load of its own.
    EXPECT_EQ (wants.paths, std::vector<juce::String>{file.getFullPathName()});
    EXPECT_EQ (pathOnly.paths, std::vector<juce::String>{file.getFullPathName()});
}
