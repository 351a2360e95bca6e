// The Photos editing exchange in the product's own window: the hand-over that starts Photos mode
// (and the ones that must not), the earlier edit applied once after the first render, and Apply,
// which writes the photo back with its resolution and camera data and the edit's record, or
// reports a failure and leaves the photo and the program as they were.
#include "ProductWindowFixture.h"
#include "app/ChalkboardAppComponent.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "frame/GenericAppDocument.h"
#include "frame/PhotosExchange.h"
#include "model/LayerManager.h"
#include "support/CameraPhoto.h"
#include "support/PhotoFixtures.h"
#include "support/PhotoReadBack.h"
#include "ui/SxAlertComponent.h"

#include <csignal>
#include <sys/resource.h>

namespace
{
using PhotosRecordingComponent = sxtest::ApplyRecordingComponent;
using RecordingApp = sxtest::ApplyRecordingApp;

class PhotosMode : public sxtest::ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        if (IsSkipped())
            return;
        main = dynamic_cast<PhotosRecordingComponent*> (startApplication (std::make_unique<RecordingApp>()));
        ASSERT_NE (main, nullptr);
        container = folder.child ("Library/Containers/com.example.Photos.Edit/Data/tmp/PhotosPlugin");
        ASSERT_TRUE (container.createDirectory());
    }

    ChalkboardEffect* effect()
    {
        return dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
    }

    // Adjustment data of an earlier edit: the effect's settings with the board colour strength
    // given.
    juce::File writeAdjustments (float strength)
    {
        // The category's effect prototype (it enters the stack with the first photo).
        auto* chalk = dynamic_cast<ChalkboardEffect*> (main->getCategories().at (0).effects.at (0));
        if (chalk == nullptr)
            return {};
        const float kept = chalk->chalkboardColorStrength;
        chalk->chalkboardColorStrength = strength;
        SxPropertySet settings;
        chalk->saveSettings (settings, {});
        chalk->chalkboardColorStrength = kept;
        const auto file = container.getChildFile ("Adjustments.photosData");
        juce::String error;
        EXPECT_TRUE (sx::photos::writeAdjustmentData (file, settings, error)) << error;
        return file;
    }

    bool renderDone()
    {
        return pumpUntil ([&] { return !main->isBusy() && main->getDocument()->getImage() != nullptr; });
    }

    PhotosRecordingComponent* main = nullptr;
    juce::File container;
};
} // namespace

TEST_F (PhotosMode, HandOverOpensThePhotoAppliesTheEarlierEditOnceAndApplyWritesItBack)
{
    const auto photo =
        sxtest::writeCameraPhoto (container.getChildFile ("IMG_0001.JPG"), 400, 300, "2019:07:08 09:10:11");
    const auto adjustments = writeAdjustments (0.9f);

    main->openFiles ({photo.getFullPathName(), adjustments.getFullPathName()});
    ASSERT_TRUE (main->isHost (kPhotosEditingHost));
    ASSERT_NE (main->getSavePhotoButton(), nullptr);
    EXPECT_EQ (main->getSavePhotoButton()->getName(), "savePhotoButton");
    EXPECT_EQ (main->getSavePhotoButton()->getBounds(), juce::Rectangle<int> (15, 5, 130, 24));
    EXPECT_TRUE (main->getSavePhotoButton()->isShowing());
    // The top bar's own save and get-photo buttons are out of the way.
    int visibleSaveButtons = 0;
    for (auto* child : main->getChildren())
        visibleSaveButtons += child->getName() == "savePhotoButton" && child->isVisible() ? 1 : 0;
    EXPECT_EQ (visibleSaveButtons, 1);
    EXPECT_EQ (main->adjustmentDataPath, adjustments.getFullPathName());
    ASSERT_NE (main->getWorkingImage(), nullptr);

    // After the first render the earlier edit comes back, once: a later change stays.
    ASSERT_TRUE (renderDone());
    ASSERT_TRUE (pumpUntil ([&] { return effect()->chalkboardColorStrength == 0.9f; }));
    ASSERT_TRUE (renderDone());
    effect()->chalkboardColorStrength = 0.4f;
    main->rerender();
    ASSERT_TRUE (renderDone());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300); // past the 100 ms follow-up
    EXPECT_EQ (effect()->chalkboardColorStrength, 0.4f);

    // Apply: the render goes over the photo as JPEG (its name says so) with its resolution and
    // camera data; the record of the edit follows; then the program ends.
    EXPECT_TRUE (main->getSavePhotoButton()->isEnabled());
    main->getSavePhotoButton()->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return main->quits == 1; }));
    const auto back = sxtest::readJpegFile (photo);
    ASSERT_TRUE (back.ok);
    EXPECT_EQ (back.width, 400); // a host's photo is rendered at its own size
    EXPECT_EQ (back.height, 300);
    EXPECT_NEAR (back.dpiX, 300.0, 0.5);
    EXPECT_NEAR (back.dpiY, 240.0, 0.5);
    EXPECT_EQ (sxtest::readExifText (photo, "Exif.Photo.DateTimeOriginal"), "2019:07:08 09:10:11");
    const auto recordBytes = sxtest::readBytes (adjustments);
    ASSERT_GT (recordBytes.size(), 4u);
    EXPECT_EQ (std::string (recordBytes.begin(), recordBytes.begin() + 4), "VER2");
    const auto record = sx::photos::readAdjustmentData (adjustments);
    ASSERT_TRUE (record.has_value());
    EXPECT_FLOAT_EQ (record->getFloatValue ("chalkboardColorStrength", -1.0f), 0.4f);
    EXPECT_EQ (container.findChildFiles (juce::File::findFiles, false).size(), 2); // no temporary left
}

TEST_F (PhotosMode, OnlyTheExchangesOwnHandOverStartsTheMode)
{
    const auto inContainer =
        sxtest::writeCameraPhoto (container.getChildFile ("a.jpg"), 64, 48, "2019:07:08 09:10:11");
    const auto other = sxtest::writeCameraPhoto (folder.child ("b.jpg"), 64, 48, "2019:07:08 09:10:11");
    const auto foreign = container.getChildFile ("Junk.photosData");
    foreign.replaceWithText ("<plist>not ours</plist>");

    // Two ordinary photos, two photos in a folder of that name, or a foreign adjustment file:
    // nothing opens and Save stays Save.
    for (const auto& list :
         std::vector<std::vector<juce::String>>{{other.getFullPathName(), other.getFullPathName()},
                                                {inContainer.getFullPathName(), other.getFullPathName()},
                                                {inContainer.getFullPathName(), foreign.getFullPathName()}})
    {
        main->openFiles (list);
        EXPECT_FALSE (main->isHost (kPhotosEditingHost)) << list[1];
        EXPECT_EQ (main->getWorkingImage(), nullptr);
    }

    // The adjustment data listed first: the mode starts, its path is kept, the photo after it is
    // not opened. An empty adjustment file (no earlier edit) is the exchange's own, quoted or not.
    const auto empty = container.getChildFile ("First Edit.photosData");
    empty.create();
    main->openFiles ({empty.getFullPathName().quoted(), inContainer.getFullPathName()});
    EXPECT_TRUE (main->isHost (kPhotosEditingHost));
    EXPECT_EQ (main->adjustmentDataPath, empty.getFullPathName());
    EXPECT_EQ (main->getWorkingImage(), nullptr);
}

TEST_F (PhotosMode, AFailedApplyKeepsThePhotoAndTheProgram)
{
    const auto adjustments = writeAdjustments (0.9f);
    const auto heic = container.getChildFile ("IMG_0002.HEIC");
    sxtest::writeCameraPhoto (heic, 120, 90, "2019:07:08 09:10:11"); // JPEG bytes, as the decoder sniffs
    const auto jpeg =
        sxtest::writeCameraPhoto (container.getChildFile ("IMG_0003.jpeg"), 120, 90, "2019:07:08 09:10:11");

    // A name the program cannot write: refused, nothing written.
    const auto heicBytes = sxtest::readBytes (heic);
    main->openFiles ({heic.getFullPathName(), adjustments.getFullPathName()});
    ASSERT_NE (main->getWorkingImage(), nullptr);
    ASSERT_TRUE (renderDone());
    EXPECT_FALSE (main->applyInPlace());
    EXPECT_EQ (sxtest::readBytes (heic), heicBytes);

    // A write the disk refuses (files may not grow past 256 bytes): the photo and the record stay.
    main->openImage (jpeg, true);
    ASSERT_TRUE (renderDone());
    const auto jpegBytes = sxtest::readBytes (jpeg);
    const auto recordBytes = sxtest::readBytes (adjustments);
    rlimit saved{};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 256;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    const bool applied = main->applyInPlace();
    ::setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);
    EXPECT_FALSE (applied);
    EXPECT_EQ (sxtest::readBytes (jpeg), jpegBytes);
    EXPECT_EQ (sxtest::readBytes (adjustments), recordBytes);
    EXPECT_EQ (main->quits, 0);
    EXPECT_EQ (container.findChildFiles (juce::File::findFiles, false).size(), 3); // no temporary left
    // One for each refusal. The file-size limit may also catch a settings save that falls inside it,
    // which is told in an alert of its own.
    int alerts = 0;
    for (auto* child : main->getChildren())
        if (auto* alert = dynamic_cast<SxAlertComponent*> (child))
            alerts += alert->getTitle() == "Cannot Apply to Photo" ? 1 : 0;
    EXPECT_EQ (alerts, 2);
}
