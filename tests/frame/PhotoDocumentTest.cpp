// The photo as the main component's document: opening (and refusing) photos, the undo ring over the
// effect's settings, Save Photo through the save panel and the background queue, and printing.
#include "FrameFixture.h"

#include "frame/PhotoSaveFlow.h"
#include "frame/PhotoSaveQueue.h"
#include "frame/ImageSavePanel.h"
#include "platform/PhotoOpenPanel.h"
#include "frame/PhotoPrinting.h"
#include "support/ProjectReads.h"
#include "support/CameraPhoto.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/PhotoFixtures.h"
#include "support/PhotoReadBack.h"
#include "support/PicturesShortOfMemory.h"
#include "support/RefusedThreads.h"
#include "ui/SxAlertComponent.h"
#include "platform/SettingsFiles.h"
#include "platform/UserSettings.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

using sxtest::FrameFixture;

namespace
{
// An effect with one setting, stored in its settings set, that outputs the picture below it.
class ParameterEffect : public sxtest::CountingLayer
{
public:
    ParameterEffect() : CountingLayer ("ParameterEffect") {}
    juce::String getTypeName() const override { return "ParameterEffect"; }
    void saveSettings (SxPropertySet& set, const LayerSettingsOptions& options) override
    {
        CountingLayer::saveSettings (set, options);
        set.setInt ("strength", strength);
    }
    void loadSettings (const SxPropertySet& set, const LayerSettingsOptions& options) override
    {
        CountingLayer::loadSettings (set, options);
        strength = set.getIntValue ("strength", -1);
    }
    void setSourceImage (SxImageRgbaBytes* image, bool keepItems) override
    {
        ++sourceImages;
        CountingLayer::setSourceImage (image, keepItems);
    }
    void renderEffect (LayerRenderContext& context) override
    {
        CountingLayer::renderEffect (context);
        if (context.input != nullptr && getRenderCache() != nullptr)
            getRenderCache()->copyPixelsFrom (*context.input);
    }
    // A user change: the value, then the snapshot taken after it and a render.
    void change (int value)
    {
        strength = value;
        pushUndo();
        notifyChanged (nullptr);
    }

    int strength = 0;
    int sourceImages = 0;
};

struct FakePrinter : sx::PrintBackend
{
    std::vector<sx::PrinterInfo> listPrinters() override { return {{"desk", "Desk", true}}; }
    bool printFile (const juce::String& printer, const juce::File& file, const juce::String&,
                    const std::vector<std::pair<juce::String, juce::String>>& options, juce::String&) override
    {
        printers.push_back (printer);
        sizes.push_back (sxtest::readPngFile (file).width);
        for (const auto& [name, value] : options)
            if (name == "orientation-requested")
                orientations.push_back (value);
        return true;
    }
    std::vector<juce::String> printers, orientations;
    std::vector<int> sizes;
};

class PhotoDocument : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        main->addEffectPrototype (effectLayer.get());
    }

    void TearDown() override
    {
        sx::setImageSavePanelRunner (nullptr);
        sx::setOpenPanelRunner (nullptr);
        sx::setPrintPanelRunner (nullptr);
        sx::setPrintBackend (nullptr);
        FrameFixture::TearDown();
    }

    // A 40 x 30 JPEG of 300 x 240 dots per inch with an EXIF date.
    juce::File writePhoto (const juce::String& name)
    {
        return sxtest::writeCameraPhoto (folder.child (name), 40, 30, "2019:08:07 06:05:04");
    }

    bool waitForRender()
    {
        return pumpUntil ([this] { return !main->isBusy(); });
    }

    sx::SettingsFile& values() { return *main->getUserSettings(); }

    int alertsShown()
    {
        int n = 0;
        for (auto* child : main->getChildren())
            n += dynamic_cast<SxAlertComponent*> (child) != nullptr ? 1 : 0;
        return n;
    }

    // Save Photo with the panel answered by the given name (in the test folder) and format index,
    // or cancelled for an empty name; waits until the file is written and reported.
    void savePhotoAs (const juce::String& name, int formatIndex = -2)
    {
        sx::setImageSavePanelRunner (
            [this, name, formatIndex] (sx::ImageSavePanel& panel, std::function<void (int)> respond)
            {
                proposedName = panel.getNameField();
                startFolder = panel.getDirectory();
                if (name.isEmpty())
                {
                    respond (sx::ImageSavePanel::cancelResponse);
                    return;
                }
                if (formatIndex >= -1)
                    panel.selectIndex (formatIndex);
                panel.choose (folder.get().getChildFile (name));
                respond (sx::ImageSavePanel::okResponse);
            });
        main->savePhoto();
        ASSERT_TRUE (photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs)));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    std::unique_ptr<ParameterEffect> effectLayer = std::make_unique<ParameterEffect>();
    juce::String proposedName;
    juce::File startFolder;
};
} // namespace

TEST_F (PhotoDocument, OpeningAPhotoKeepsItsResolutionAndCameraDataAndStartsUndoOver)
{
    main->openImage (writePhoto ("beach.jpg"), false);
    ASSERT_NE (main->getWorkingImage(), nullptr);
    EXPECT_EQ (main->getOriginalImage()->width, 40);
    EXPECT_FLOAT_EQ (main->getPhotoDpiX(), 300.0f);
    EXPECT_FLOAT_EQ (main->getPhotoDpiY(), 240.0f);
    EXPECT_EQ (main->getPhotoExif().getText ("Exif.Photo.DateTimeOriginal"), "2019:08:07 06:05:04");
    EXPECT_EQ (manager().getFirstEffectLayer(), effectLayer.get());
    EXPECT_TRUE (waitForRender());

    // One snapshot; undo and redo have nothing to do.
    EXPECT_EQ (main->getUndoRing().getCurrentIndex(), 0);
    effectLayer->strength = 7;
    main->undo();
    main->redo();
    EXPECT_EQ (effectLayer->strength, 7);
    EXPECT_EQ (main->getUndoRing().getCurrentIndex(), 0);
    EXPECT_TRUE (values().getBoolValue ("freshProject"));
    EXPECT_EQ (values().getIntValue ("freshProjectUndoCount"), 1);

    // A second photo keeps the effect and its settings; undo starts over again.
    effectLayer->change (9);
    EXPECT_TRUE (waitForRender());
    EXPECT_FALSE (values().getBoolValue ("freshProject"));
    const auto png = folder.child ("plain.png");
    sxtest::writeBytes (png, sxtest::makePng (sxtest::gradientPicture (20, 20)));
    main->openImage (png, false);
    EXPECT_EQ (manager().getFirstEffectLayer(), effectLayer.get());
    EXPECT_EQ (effectLayer->strength, 9);
    EXPECT_EQ (effectLayer->sourceImages, 2);
    EXPECT_EQ (main->getUndoRing().getCurrentIndex(), 0);
    EXPECT_EQ (main->getUndoRing().getRedoLimit(), 0);
    EXPECT_TRUE (values().getBoolValue ("freshProject"));
    EXPECT_EQ (values().getIntValue ("freshProjectUndoCount"), 1);
    EXPECT_FLOAT_EQ (main->getPhotoDpiX(), 72.0f);
    EXPECT_TRUE (main->getPhotoExif().isEmpty());
    EXPECT_TRUE (waitForRender());
}

// A photo and a project leave the same settings behind: the document named, nothing waiting to
// replace it, no unsaved change, the file written at once. The opening's own snapshot is counted
// once, so the first change after either open marks the document changed.
TEST_F (PhotoDocument, OpeningAPhotoOrAProjectStartsTheSameUnsavedChangesBookkeeping)
{
    const auto photoFile = writePhoto ("beach.jpg");
    main->openImage (photoFile, false);
    ASSERT_TRUE (waitForRender());
    effectLayer->change (4);
    const auto projectFile = folder.child ("trip.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (projectFile, error)) << error;

    struct Road
    {
        const char* name;
        juce::File file;
        std::function<void()> open;
    };
    const Road roads[] = {
        {"photo", photoFile, [&] { main->openImage (photoFile, false); }},
        {"project", projectFile, [&] { EXPECT_TRUE (sxtest::loadProjectNow (*main, projectFile)); }},
    };
    for (const auto& road : roads)
    {
        effectLayer->change (7);
        effectLayer->change (8);
        ASSERT_FALSE (values().getBoolValue ("freshProject")) << road.name;
        values().setValue ("NeedsToLoadImagePath", folder.child ("waiting.jpg").getFullPathName());
        sx::saveSettings (values());

        road.open();
        ASSERT_TRUE (waitForRender());
        EXPECT_EQ (values().getValue ("ImagePath"), road.file.getFullPathName()) << road.name;
        EXPECT_TRUE (values().getValue ("NeedsToLoadImagePath").isEmpty()) << road.name;
        EXPECT_TRUE (values().getBoolValue ("freshProject")) << road.name;
        EXPECT_EQ (values().getIntValue ("freshProjectUndoCount"), 1) << road.name;
        const auto onDisk = values().getFile().loadFileAsString();
        EXPECT_TRUE (onDisk.contains (road.file.getFullPathName())) << road.name;
        EXPECT_FALSE (onDisk.contains ("waiting.jpg")) << road.name;

        effectLayer->change (9);
        EXPECT_FALSE (values().getBoolValue ("freshProject")) << road.name << ": the first change counts";
    }
    EXPECT_EQ (effectLayer->strength, 9);
}

TEST_F (PhotoDocument, UndoAndRedoAcrossFiveSteps)
{
    main->openImage (writePhoto ("beach.jpg"), false);
    ASSERT_TRUE (waitForRender());
    for (int value = 1; value <= 5; ++value) // the sixth push drops the photo's first snapshot
        effectLayer->change (value * 10);
    ASSERT_TRUE (waitForRender());
    EXPECT_EQ (main->getUndoRing().getCurrentIndex(), 4);

    const int renders = effectLayer->renders;
    for (int expected : {40, 30, 20, 10})
    {
        main->undo();
        EXPECT_EQ (effectLayer->strength, expected);
        ASSERT_TRUE (waitForRender());
    }
    EXPECT_GT (effectLayer->renders, renders); // each restore renders
    main->undo();                              // nothing older is kept
    EXPECT_EQ (effectLayer->strength, 10);
    for (int expected : {20, 30, 40, 50})
    {
        main->redo();
        EXPECT_EQ (effectLayer->strength, expected);
        ASSERT_TRUE (waitForRender());
    }
    EXPECT_EQ (values().getIntValue ("freshProjectUndoCount"), 6);

    // Without a photo nothing is pushed or restored.
    main->setPhotoImages (nullptr, nullptr);
    main->pushUndoState();
    main->undo();
    EXPECT_EQ (effectLayer->strength, 50);
    EXPECT_EQ (values().getIntValue ("freshProjectUndoCount"), 6);
}

TEST_F (PhotoDocument, APhotoThatCannotBeDecodedIsRefusedAndChangesNothing)
{
    const auto good = writePhoto ("beach.jpg");
    main->openImage (good, false);
    ASSERT_TRUE (waitForRender());
    effectLayer->change (3);
    ASSERT_TRUE (waitForRender());
    const auto tempFile = SxImageRgbaBytes::tempFile ("origBeforeEdit.tmp");
    const auto tempBytes = sxtest::readBytes (tempFile);
    ASSERT_FALSE (tempBytes.empty());
    SxImageRgbaBytes* working = main->getWorkingImage();
    const auto settingsBefore = values().getAllProperties();

    const auto broken = folder.child ("broken.jpg");
    broken.replaceWithText ("not a picture");
    main->openImage (broken, false);

    EXPECT_EQ (alertsShown(), 1);
    EXPECT_EQ (main->getWorkingImage(), working);
    EXPECT_EQ (values().getAllProperties(), settingsBefore);
    EXPECT_EQ (sxtest::readBytes (tempFile), tempBytes);
    EXPECT_FLOAT_EQ (main->getPhotoDpiX(), 300.0f);
    EXPECT_EQ (main->getUndoRing().getCurrentIndex(), 1);

    // Through the open panel: the refused choice leaves "ImagePath" as well; a cancel empties it.
    sx::setOpenPanelRunner ([&] (const sx::OpenPanelRequest&) { return broken; });
    main->getPhoto();
    EXPECT_EQ (values().getValue ("ImagePath"), good.getFullPathName());
    sx::setOpenPanelRunner ([] (const sx::OpenPanelRequest&) { return juce::File(); });
    main->getPhoto();
    EXPECT_EQ (values().getValue ("ImagePath"), "");
    EXPECT_EQ (main->getWorkingImage(), working);
}

// A photo without the memory to open it (its decoded pixels, or the working image made of them) is
// told as such, not as a damaged file, and changes nothing: the photo, the board, the settings and
// the temporary photo file stay, and the program goes on.
TEST_F (PhotoDocument, APhotoWithoutMemoryToOpenIsToldAsSuchAndChangesNothing)
{
    const auto good = writePhoto ("beach.jpg");
    main->openImage (good, false);
    ASSERT_TRUE (waitForRender());
    const auto tempFile = SxImageRgbaBytes::tempFile ("origBeforeEdit.tmp");
    const auto tempBytes = sxtest::readBytes (tempFile);
    SxImageRgbaBytes* working = main->getWorkingImage();
    const auto settingsBefore = values().getAllProperties();

    const auto next = writePhoto ("harbour.jpg");
    const size_t workingBytes = size_t (working->pixelCount()) * sizeof (SxPackedColor);
    const struct
    {
        const char* what;
        size_t shortFrom; // the smallest picture that cannot be made
    } cases[] = {
        {"its decoded pixels", 40 * 30 * sizeof (SxPackedColor)},
        {"its working image", workingBytes / 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        {
            const sxtest::PicturesShortOfMemory memoryShort (c.shortFrom);
            EXPECT_NO_THROW (main->openImage (next, false));
        }
        juce::StringArray told;
        juce::Component::SafePointer<SxAlertComponent> sheet;
        for (auto* child : main->getChildren())
            if (auto* alert = dynamic_cast<SxAlertComponent*> (child))
            {
                told.add (sxtest::alertText (*alert));
                sheet = alert;
            }
        // Dismissed as a person does (Return is taken once the sheet has dropped in).
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                if (sheet != nullptr)
                    sheet->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                return sheet == nullptr;
            }));
        EXPECT_EQ (told, juce::StringArray ("Not Enough Memory: The photo \"harbour.jpg\" could not be opened: "
                                            "there is not enough memory for a photo of its size. Nothing was "
                                            "changed."));
        EXPECT_EQ (main->getWorkingImage(), working);
        EXPECT_EQ (values().getAllProperties(), settingsBefore);
        EXPECT_EQ (sxtest::readBytes (tempFile), tempBytes);
        EXPECT_FALSE (main->isBusy());
    }
    // With room, it opens.
    main->openImage (next, false);
    ASSERT_TRUE (waitForRender());
    EXPECT_NE (main->getWorkingImage(), working);
}

TEST_F (PhotoDocument, TheTemporaryPhotoFileHoldsThePhotoShownWhateverFollowsTheOpen)
{
    auto readBack = []
    {
        SxImageRgbaBytes back;
        back.loadFromTempFile ("origBeforeEdit.tmp", false);
        return back;
    };
    auto samePixels = [] (const SxImageRgbaBytes& a, const SxImageRgbaBytes* b)
    {
        return b != nullptr && a.width == b->width && a.height == b->height && a.pixelCount() > 0 &&
               std::memcmp (a.pixels, b->pixels, a.pixelCount() * sizeof (SxPackedColor)) == 0;
    };
    const auto first = writePhoto ("first.jpg");
    const auto second = sxtest::writeCameraPhoto (folder.child ("second.jpg"), 60, 20, "2019:08:07 06:05:04");

    // A second photo right after the first, while the first one's preview renders: the file ends
    // with the second.
    main->openImage (first, false);
    main->openImage (second, false);
    ASSERT_TRUE (waitForRender());
    EXPECT_TRUE (samePixels (readBack(), main->getOriginalImage()));

    // The file is complete once the photo's first render is, and follows the next photo.
    main->openImage (first, false);
    ASSERT_TRUE (waitForRender());
    EXPECT_TRUE (samePixels (readBack(), main->getOriginalImage()));
    main->openImage (second, false);
    ASSERT_TRUE (waitForRender());
    EXPECT_TRUE (samePixels (readBack(), main->getOriginalImage()));
    EXPECT_EQ (readBack().width, 60);

    // Crop reads the file at once after an open.
    main->openImage (first, false);
    main->openCropCallOut();
    EXPECT_EQ (alertsShown(), 0);
    main->closeCropCallOut();
    ASSERT_TRUE (waitForRender());
    EXPECT_TRUE (samePixels (readBack(), main->getOriginalImage()));

    // Quitting at once after an open leaves no file behind.
    main->openImage (second, false);
    EXPECT_TRUE (main->requestQuit());
    juce::Thread::sleep (50);
    EXPECT_FALSE (SxImageRgbaBytes::tempFile ("origBeforeEdit.tmp").exists());
    ASSERT_TRUE (waitForRender());
    EXPECT_FALSE (SxImageRgbaBytes::tempFile ("origBeforeEdit.tmp").exists());
}

namespace
{
// A picture's size and pixels, as a copy.
struct PixelCopy
{
    int width = 0, height = 0;
    std::vector<SxPackedColor> pixels;

    static PixelCopy of (const SxImageRgbaBytes* image)
    {
        PixelCopy copy;
        if (image == nullptr)
            return copy;
        copy.width = image->width;
        copy.height = image->height;
        copy.pixels.assign (image->pixels, image->pixels + image->pixelCount());
        return copy;
    }
    bool operator== (const PixelCopy& other) const
    {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
};

// A main component that keeps what each crop panel was made to show, and makes no panel.
class CropShowingComponent : public GenericAppComponent
{
public:
    juce::Component* createCropPanel (SxImageRgbaBytes& source, int) override
    {
        shown.push_back (PixelCopy::of (&source));
        return nullptr;
    }
    std::vector<PixelCopy> shown;
};

// A folder that no one, root included, may add files to or remove them from, while the object
// lives (the file system's immutable flag; false from isSet where it cannot be set).
class ImmutableFolder
{
public:
    explicit ImmutableFolder (const juce::File& folder) : path (folder.getFullPathName())
    {
        ok = change (true);
    }
    ~ImmutableFolder()
    {
        if (ok)
            change (false);
    }
    bool isSet() const { return ok; }

private:
    bool change (bool on) const
    {
        const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close (fd);
        return done;
    }
    juce::String path;
    bool ok = false;
};

class PhotoDocumentCrop : public PhotoDocument
{
protected:
    GenericAppComponent* createComponent() override { return new CropShowingComponent(); }
    CropShowingComponent& cropping() { return *dynamic_cast<CropShowingComponent*> (main.get()); }

    int cropRefusals()
    {
        int n = 0;
        for (auto* child : main->getChildren())
            if (dynamic_cast<SxAlertComponent*> (child) != nullptr)
                n += sxtest::alertText (*child).startsWith ("Cannot Crop") ? 1 : 0;
        return n;
    }
};
} // namespace

// The temporary file of the photo as opened is left by an earlier session (killed, so it never
// removed it) and this session cannot replace it. Crop then works on the photo that is open, never
// on that earlier one: the panel shows it and Apply crops it.
TEST_F (PhotoDocumentCrop, ACropShowsAndAppliesTheOpenPhotoWhenItsTemporaryFileCannotBeWritten)
{
    const auto tempFile = SxImageRgbaBytes::tempFile ("origBeforeEdit.tmp");
    ASSERT_TRUE (tempFile.getParentDirectory().createDirectory());
    const auto open = writePhoto ("open.jpg");
    // The earlier session's photo: another size, one flat colour.
    SxImageRgbaBytes earlier (30, 20);
    for (size_t i = 0; i < earlier.pixelCount(); ++i)
        earlier.pixels[i] = sxPackColor (250, 10, 200, 255);

    const struct
    {
        const char* name;
        std::function<std::shared_ptr<void>()> makeUnwritable; // null: this way is not available here
    } ways[] = {
        {"a data folder no one may change",
         [&]() -> std::shared_ptr<void>
         {
             auto folder = std::make_shared<ImmutableFolder> (tempFile.getParentDirectory());
             return folder->isSet() ? folder : nullptr;
         }},
        {"a disk that takes no more bytes",
         []() -> std::shared_ptr<void> { return std::make_shared<sxtest::FileSizeLimit> (16); }},
    };
    int tried = 0;
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        ASSERT_TRUE (earlier.saveToTempFile ("origBeforeEdit.tmp"));
        cropping().shown.clear();
        {
            const auto unwritable = way.makeUnwritable();
            if (unwritable == nullptr)
                continue;
            ++tried;
            main->openImage (open, false);
            ASSERT_TRUE (waitForRender());
            const auto opened = PixelCopy::of (main->getOriginalImage());
            ASSERT_EQ (opened.width, 40);

            main->openCropCallOut();
            ASSERT_EQ (cropping().shown.size(), 1u) << "no crop panel";
            EXPECT_TRUE (cropping().shown[0] == opened) << "the panel shows a " << cropping().shown[0].width
                                                        << " x " << cropping().shown[0].height << " photo";
            main->closeCropCallOut();

            EXPECT_TRUE (main->applyCrop ({0.0f, 0.0f, 1.0f, 1.0f}, 0));
            EXPECT_TRUE (PixelCopy::of (main->getOriginalImage()) == opened)
                << "the crop made a " << main->getOriginalImage()->width << " x "
                << main->getOriginalImage()->height << " photo";
            EXPECT_EQ (cropRefusals(), 0);
            ASSERT_TRUE (waitForRender());
        }
        tempFile.deleteFile();
    }
    EXPECT_GT (tried, 0);
}

TEST_F (PhotoDocument, DragsAreRefusedInAHostApplication)
{
    EXPECT_TRUE (main->isInterestedInFileDrag ({"/p/photo.Jpeg"}));
    EXPECT_FALSE (main->isInterestedInFileDrag ({"/p/anim.gif"}));
    // Every host application and the photos editing mode refuse; the codes 5 to 7 are no host.
    const struct
    {
        int code;
        bool takesDrags;
    } hosts[] = {{0, true}, {2, false}, {3, false}, {4, false},  {5, true},
                 {7, true}, {8, false}, {9, false}, {10, false}, {11, false}};
    for (const auto& h : hosts)
    {
        main->hostCode = h.code;
        EXPECT_EQ (main->isInterestedInFileDrag ({"/p/photo.Jpeg"}), h.takesDrags) << h.code;
    }
    main->hostCode = 0;
}

TEST_F (PhotoDocument, SavePhotoWritesTheFullResolutionPictureWithResolutionAndCameraData)
{
    const auto photo = writePhoto ("IMG_0001.jpg");
    main->openImage (photo, false);
    ASSERT_TRUE (waitForRender());

    savePhotoAs ("board.tiff", 3);
    EXPECT_EQ (proposedName, "IMG_0001.jpg");
    EXPECT_EQ (startFolder, folder.get()); // the photo's folder ("useImageLocation" is on)
    const auto tiff = sxtest::readTiffFile (folder.child ("board.tiff"));
    ASSERT_TRUE (tiff.ok);
    EXPECT_EQ (tiff.width, 40); // the test effect renders at the photo's own size
    EXPECT_EQ (tiff.height, 30);
    EXPECT_EQ (tiff.at (39, 29)[0], sxRed (main->getOriginalImage()->getPixel (39, 29)));
    EXPECT_EQ (tiff.tiffCompression, 5);
    EXPECT_NEAR (tiff.dpiX, 300.0, 1e-3);
    EXPECT_NEAR (tiff.dpiY, 240.0, 1e-3);
    EXPECT_EQ (sxtest::readExifText (folder.child ("board.tiff"), "Exif.Photo.DateTimeOriginal"),
               "2019:08:07 06:05:04");
    EXPECT_EQ (sxtest::readExifText (folder.child ("board.tiff"), "Exif.Photo.PixelXDimension"), "40");
    EXPECT_EQ (values().getValue (kLastDirectoryForSaveKey), folder.get().getFullPathName());
    EXPECT_EQ (alertsShown(), 0);

    // Writing over the photo itself replaces it whole.
    savePhotoAs ("IMG_0001.jpg");
    const auto jpeg = sxtest::readJpegFile (photo);
    ASSERT_TRUE (jpeg.ok);
    EXPECT_EQ (jpeg.width, 40);
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles, ".*"),
               0); // no temporary files left

    // Cancelled: nothing written, the stored folder unchanged.
    values().setValue (kLastDirectoryForSaveKey, "/elsewhere");
    savePhotoAs ("");
    EXPECT_EQ (values().getValue (kLastDirectoryForSaveKey), "/elsewhere");
    EXPECT_EQ (photoSaveQueue().getPendingCount(), 0);
}

// A photo asked for (handed over by a later launch, dropped, chosen) while Save Photo's
// full-resolution render runs under its activity window, its worker held inside the effect: the
// document stays as it is until the render is done, which renders the photo it started with, and
// then the photo asked for opens.
TEST_F (PhotoDocument, APhotoAskedForDuringTheFullResolutionRenderOpensOnceItIsDone)
{
    const auto first = writePhoto ("first.jpg");
    const auto later = sxtest::writeCameraPhoto (folder.child ("later.jpg"), 24, 18, "2020:01:02 03:04:05");
    main->openImage (first, false);
    ASSERT_TRUE (waitForRender());
    auto* stacked = dynamic_cast<sxtest::CountingLayer*> (manager().getFirstEffectLayer());
    ASSERT_NE (stacked, nullptr);
    // The worker waits for the test, or until the hang limit (a message thread that waits for the
    // worker cannot let it go).
    const auto giveUpAt = juce::Time::getMillisecondCounter() +
                          static_cast<juce::uint32> (sxtest::scaledTimeout (sxtest::hangLimitMs));
    std::atomic<bool> held{false}, letGo{false};
    stacked->duringRender = [&]
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            return;
        held = true;
        while (!letGo && juce::Time::getMillisecondCounter() < giveUpAt)
            juce::Thread::sleep (1);
    };

    // Inside the render's wait, once the worker is held: the photo is asked for, what the window
    // has then is noted, and the worker goes on.
    juce::String documentDuringRender;
    int widthDuringRender = 0;
    std::function<void()> askWhenHeld = [&]
    {
        if (!held && juce::Time::getMillisecondCounter() < giveUpAt)
        {
            juce::Timer::callAfterDelay (5, askWhenHeld);
            return;
        }
        if (held)
        {
            main->openImage (later, true);
            documentDuringRender = values().getValue ("ImagePath");
            widthDuringRender = main->getOriginalImage()->width;
        }
        letGo = true;
    };
    juce::MessageManager::callAsync (askWhenHeld);
    SxImageRgbaBytes* result = main->renderHiRes();
    ASSERT_TRUE (held.load()) << "the render ran on no worker";
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->width, 40);
    EXPECT_EQ (result->height, 30);
    result->release();
    EXPECT_EQ (documentDuringRender, first.getFullPathName()) << "the photo was replaced under the render";
    EXPECT_EQ (widthDuringRender, 40);

    ASSERT_TRUE (pumpUntil ([&] { return values().getValue ("ImagePath") == later.getFullPathName(); }))
        << "the photo asked for never opened";
    ASSERT_TRUE (waitForRender());
    EXPECT_EQ (main->getOriginalImage()->width, 24);
}

// Save Photo while no thread can be started: the full-resolution render runs on the window's
// thread behind its overlay and the file is written before the save returns; the canvas shows the
// preview again, with nothing told.
TEST_F (PhotoDocument, SavePhotoWithoutThreadsRendersAndWritesOnTheWindowsThread)
{
    main->openImage (writePhoto ("beach.jpg"), false);
    ASSERT_TRUE (waitForRender());
    {
        sxtest::RefusedThreads refused;
        savePhotoAs ("board.png", 2);
        EXPECT_GE (sxtest::RefusedThreads::refusedSoFar(), 1);
    }
    const auto png = sxtest::readPngFile (folder.child ("board.png"));
    ASSERT_TRUE (png.ok) << "nothing was written";
    EXPECT_EQ (png.width, 40);
    EXPECT_EQ (alertsShown(), 0);
    EXPECT_FALSE (main->isBusy());
    EXPECT_FALSE (manager().isHiRes());
    auto* photoLayer = dynamic_cast<StaticImageLayer*> (manager().getLayer (0));
    ASSERT_NE (photoLayer, nullptr);
    EXPECT_EQ (photoLayer->getImage(), main->getWorkingImage());
    EXPECT_EQ (main->getDocument()->getImage(), manager().getFirstEffectLayer()->getRenderCache());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

// A project handed over by a later launch while no thread can be started: it opens (the photo as
// opened kept in memory, its temporary file not written), the render that cannot start is told
// and the window is left free. Once threads can be started again the next project handed over is
// drawn.
TEST_F (PhotoDocument, AProjectHandedOverWithoutThreadsIsToldAndTheNextIsDrawn)
{
    main->openImage (writePhoto ("beach.jpg"), false);
    ASSERT_TRUE (waitForRender());
    const auto first = folder.child ("first.jhp"), second = folder.child ("second.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (first, error)) << error;
    effectLayer->change (6);
    ASSERT_TRUE (waitForRender());
    ASSERT_TRUE (main->saveProject (second, error)) << error;
    values().setValue ("freshProject", true); // saved: nothing to ask about

    {
        sxtest::RefusedThreads refused;
        main->openProjectWithPrompt (first);
        ASSERT_TRUE (sxtest::projectReadDone (*main));
        EXPECT_GE (sxtest::RefusedThreads::refusedSoFar(), 2);
    }
    juce::StringArray shown;
    SxAlertComponent* alert = nullptr;
    for (auto* child : main->getChildren())
        if (auto* sheet = dynamic_cast<SxAlertComponent*> (child))
        {
            shown.add (sxtest::alertText (*sheet));
            alert = sheet;
        }
    EXPECT_EQ (shown, juce::StringArray ("Cannot Render Picture: The picture could not be rendered: no "
                                         "thread could be started for it."));
    EXPECT_EQ (main->getOpenProjectFile(), first);
    EXPECT_FALSE (main->isBusy());
    EXPECT_TRUE (manager().needsRender());

    // The person dismisses the message (Return is taken once the sheet has dropped in); the next
    // project handed over is drawn.
    ASSERT_NE (alert, nullptr);
    juce::Component::SafePointer<SxAlertComponent> sheet (alert);
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            if (sheet != nullptr)
                sheet->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            return !DocumentRequests::alertShows();
        }));
    main->openProjectWithPrompt (second);
    ASSERT_TRUE (pumpUntil ([&] { return main->getOpenProjectFile() == second && !main->isBusy(); }));
    auto* stacked = dynamic_cast<ParameterEffect*> (manager().getFirstEffectLayer());
    ASSERT_NE (stacked, nullptr);
    EXPECT_EQ (stacked->strength, 6);
    EXPECT_FALSE (manager().needsRender());
    EXPECT_EQ (main->getDocument()->getImage(), stacked->getRenderCache());
}

TEST_F (PhotoDocument, ASaveThatFailsIsReported)
{
    main->openImage (writePhoto ("beach.jpg"), false);
    ASSERT_TRUE (waitForRender());
    savePhotoAs ("no such folder/board.png", 2);
    EXPECT_EQ (alertsShown(), 1);
    EXPECT_FALSE (folder.child ("no such folder").exists());
}

TEST_F (PhotoDocument, ASaveTheDiskCutsShortKeepsTheOldFileAndTellsWhy)
{
    main->openImage (writePhoto ("beach.jpg"), false);
    ASSERT_TRUE (waitForRender());
    const auto board = folder.child ("board.png");
    ASSERT_TRUE (board.replaceWithText ("the user's board"));
    {
        // Room for the start of the file only: the system takes part of the write and no more.
        sxtest::FileSizeLimit disk (256);
        ASSERT_TRUE (disk.isSet());
        savePhotoAs ("board.png", 2);
    }
    juce::StringArray shown;
    for (auto* child : main->getChildren())
        if (dynamic_cast<SxAlertComponent*> (child) != nullptr)
            shown.add (sxtest::alertText (*child));
    ASSERT_EQ (shown.size(), 1);
    EXPECT_EQ (shown[0],
               "Cannot Save Photo: The photo could not be saved as \"board.png\". Writing the file failed: " +
                   juce::String (std::strerror (EFBIG)));
    EXPECT_EQ (board.loadFileAsString(), "the user's board");
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0)
        << "no temporary file left";
}

TEST_F (PhotoDocument, PrintFitsTheResultToThePageInItsOrientation)
{
    auto printer = std::make_shared<FakePrinter>();
    sx::setPrintBackend (printer);
    sx::setPrintPanelRunner ([] (sx::PrintSettings&, const std::vector<sx::PrinterInfo>& printers,
                                 std::function<void (bool)> respond) { respond (!printers.empty()); });
    main->openImage (writePhoto ("wide.jpg"), false);
    ASSERT_TRUE (waitForRender());
    main->print();
    const auto tall = folder.child ("tall.png");
    sxtest::writeBytes (tall, sxtest::makePng (sxtest::gradientPicture (30, 40)));
    main->openImage (tall, false);
    ASSERT_TRUE (waitForRender());
    main->print();

    EXPECT_EQ (printer->orientations, std::vector<juce::String> ({"4", "3"}));
    EXPECT_EQ (printer->sizes, std::vector<int> ({40, 30}));
    EXPECT_EQ (printer->printers, std::vector<juce::String> ({"", ""}));
}

// A photo whose file name (and folder) holds a control character is remembered like any other: the
// settings files are written at once and read back with the name as it was.
TEST_F (PhotoDocument, APhotoNamedWithAControlCharacterIsRememberedInTheSettings)
{
    const auto control = juce::String::charToString (1);
    const auto trip = folder.child ("trip" + control + " 2019");
    ASSERT_TRUE (trip.createDirectory());
    const auto photoFile = sxtest::writeCameraPhoto (trip.getChildFile ("beach" + control + ".jpg"), 40, 30,
                                                     "2019:08:07 06:05:04");
    sx::setOpenPanelRunner ([&] (const sx::OpenPanelRequest&) { return photoFile; });
    sxtest::LogCapture log;
    main->getPhoto();
    ASSERT_TRUE (waitForRender());
    ASSERT_EQ (main->getOriginalImage()->width, 40);

    EXPECT_EQ (log.lastLineWith ("could not be saved"), "");
    const auto saved = sx::saveSettings (values());
    EXPECT_TRUE (saved.wasOk()) << saved.getErrorMessage();
    const sx::SettingsFile mainOnDisk (values().getFile(), {});
    EXPECT_EQ (mainOnDisk.getValue ("ImagePath"), photoFile.getFullPathName());
    const sx::SettingsFile defaultsOnDisk (sx::userDefaultsFile(), {});
    EXPECT_EQ (defaultsOnDisk.getValue ("LastDirectory"), trip.getFullPathName());
}

// A photo opened while the preview of the one it replaces is being rendered stops that render, as
// a project opened does: the window's thread waited until the whole pass had ended (seconds on a
// board of many objects), unable to draw or take input meanwhile.
TEST_F (PhotoDocument, APhotoOpenedWhileARenderRunsStopsItRatherThanWaitingForIt)
{
    main->openImage (writePhoto ("beach.jpg"), false);
    ASSERT_TRUE (waitForRender());

    std::atomic<bool> entered{false}, gateOpen{false};
    effectLayer->duringRender = [&]
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            return;
        entered = true;
        while (!gateOpen && !effectLayer->lastContext.stopRequested())
            juce::Thread::sleep (1);
    };
    effectLayer->change (3);
    ASSERT_TRUE (pumpUntil ([&] { return entered.load(); }));

    // Should the open wait for the render, the render is let go after a while, so that the test
    // ends and says so.
    std::atomic<bool> opened{false}, letGoByTheTest{false};
    std::thread watch (
        [&]
        {
            const auto end = juce::Time::getMillisecondCounter() +
                             static_cast<juce::uint32> (sxtest::scaledTimeout (5000));
            while (!opened && juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (5);
            if (!opened)
            {
                letGoByTheTest = true;
                gateOpen = true;
            }
        });
    main->openImage (writePhoto ("dune.jpg"), false);
    opened = true;
    watch.join();
    EXPECT_FALSE (letGoByTheTest) << "the window waited for the render of the photo it replaced";
    gateOpen = true;
    effectLayer->duringRender = nullptr;
    EXPECT_TRUE (waitForRender());
    EXPECT_EQ (main->getOriginalImage()->width, 40);
    EXPECT_EQ (effectLayer->strength, 3) << "the effect's settings were not kept";
}
