// The main road in the product's own window: open a photo, wait for the chalk render, change a
// setting, undo, redo, save the picture and read the file back.
#include "ProductWindowFixture.h"
#include "app/ChalkboardApp.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/OrvixMainWindow.h"
#include "frame/PhotoSaveQueue.h"
#include "model/LayerManager.h"
#include "platform/AppPaths.h"
#include "frame/ImageSavePanel.h"
#include "platform/PhotoOpenPanel.h"
#include "support/CameraPhoto.h"
#include "support/PhotoFixtures.h"
#include "support/PhotoReadBack.h"
#include "support/TempFolder.h"
#include "support/TestTimeouts.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
class EndToEnd : public sxtest::ProductWindowFixture
{
protected:
    void TearDown() override
    {
        sx::setOpenPanelRunner (nullptr);
        sx::setImageSavePanelRunner (nullptr);
        ProductWindowFixture::TearDown();
    }
};
} // namespace

TEST_F (EndToEnd, OpenRenderChangeUndoRedoSaveAndReadBack)
{
    // The photo: 400 x 300, 300 x 240 dots per inch, taken on a known date.
    const auto photo =
        sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");

    app = std::make_unique<ChalkboardApp>();
    app->initialise ({});
    auto* main = app->getMainComponent();
    ASSERT_NE (main, nullptr);
    ASSERT_TRUE (app->getMainWindow()->isShowing());

    // Get Photo, through the open panel.
    sx::setOpenPanelRunner ([&] (const sx::OpenPanelRequest&) { return photo; });
    main->getPhoto();
    ASSERT_NE (main->getWorkingImage(), nullptr);
    EXPECT_EQ (main->getWorkingImage()->width, 1201);
    EXPECT_EQ (main->getWorkingImage()->height, 900);
    ASSERT_TRUE (waitForRender (*main));
    const auto firstRender = canvasDigest (*main);
    ASSERT_NE (firstRender, 0u);

    // A setting changes as a slider changes it: the value, an undo snapshot taken after it, a render.
    auto* effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE (effect, nullptr);
    const float before = effect->chalkboardColorStrength;
    effect->chalkboardColorStrength = 0.9f;
    effect->pushUndo();
    effect->notifyChanged (nullptr);
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_NE (canvasDigest (*main), firstRender);
    EXPECT_FALSE (main->getUserSettings()->getBoolValue ("freshProject", true));

    // Snapshots keep floats to six significant digits, so a restored state renders as itself
    // again and again, though not necessarily bit for bit as before it was stored.
    size_t undone = 0, redone = 0;
    for (int round = 0; round < 2; ++round)
    {
        main->undo();
        EXPECT_NEAR (effect->chalkboardColorStrength, before, 1e-6f);
        ASSERT_TRUE (waitForRender (*main));
        if (round == 0)
            undone = canvasDigest (*main);
        EXPECT_EQ (canvasDigest (*main), undone);

        main->redo();
        EXPECT_FLOAT_EQ (effect->chalkboardColorStrength, 0.9f);
        ASSERT_TRUE (waitForRender (*main));
        if (round == 0)
            redone = canvasDigest (*main);
        EXPECT_EQ (canvasDigest (*main), redone);
    }
    EXPECT_NE (undone, redone);

    // Save Photo as PNG next to the photo.
    juce::String proposed;
    sx::setImageSavePanelRunner (
        [&] (sx::ImageSavePanel& panel, std::function<void (int)> respond)
        {
            proposed = panel.getNameField();
            panel.selectIndex (2);
            panel.choose (panel.getDirectory().getChildFile (panel.getNameField()));
            respond (sx::ImageSavePanel::okResponse);
        });
    main->savePhoto();
    ASSERT_TRUE (photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (proposed, "garden.jpg");

    const auto saved = folder.child ("garden.png");
    const auto back = sxtest::readPngFile (saved);
    ASSERT_TRUE (back.ok);
    EXPECT_EQ (back.width, 3001); // fitted into the 3000 box of the full-resolution render
    EXPECT_EQ (back.height, 2249);
    EXPECT_NEAR (back.dpiX, 300.0, 0.03);
    EXPECT_NEAR (back.dpiY, 240.0, 0.03);
    EXPECT_EQ (sxtest::readExifText (saved, "Exif.Photo.DateTimeOriginal"), "2018:05:04 03:02:01");
    EXPECT_EQ (sxtest::readExifText (saved, "Exif.Photo.PixelXDimension"), "3001");
    // The chalk drawing, not the photo: its corner is the board, not the photo's ramp.
    const auto* corner = back.at (0, 0);
    const auto ramp = sxtest::gradientPicture (400, 300);
    EXPECT_NE (std::vector<uint8_t> (corner, corner + 3),
               std::vector<uint8_t> (ramp.at (0, 0), ramp.at (0, 0) + 3));
    EXPECT_TRUE (photo.existsAsFile());
}
