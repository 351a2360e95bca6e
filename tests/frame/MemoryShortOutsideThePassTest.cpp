// Pictures made for the board outside the render pass while memory is short meet it as the pass
// does: Save Image's full-resolution render, an object's masks built again by an edit of it, and a
// preset's or project's thumbnail. What cannot be made is told, the board, the edit and the files
// it would replace are kept, and the next try once memory allows makes what a try with memory made.
#include "FrameFixture.h"

#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "frame/GenericAppComponentLayers.h"
#include "frame/RenderThread.h"
#include "platform/SavesUnderWay.h"
#include "imaging/PresetContainer.h"
#include "model/PictureFit.h"
#include "support/AlertsNoted.h"
#include "support/PicturesShortOfMemory.h"
#include "ui/SegmentController.h"
#include "ui/SxComponent.h"

#include <cstring>
#include <functional>

using sxtest::FrameFixture;
using sxtest::PicturesShortOfMemory;

namespace
{
bool samePlanes (const SxImageAlphaByte* a, const SxImageAlphaByte* b)
{
    return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height &&
           std::memcmp (a->pixels, b->pixels, a->pixelCount()) == 0;
}

bool samePictures (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height &&
           std::memcmp (a.pixels, b.pixels, a.pixelCount() * sizeof (SxPackedColor)) == 0;
}

constexpr const char* kPictureNotRendered =
    "Not Enough Memory: The picture could not be rendered: there is not enough memory for it.";
constexpr const char* kObjectsLeftOut =
    "Not Enough Memory: Some objects on the board could not be drawn: there is not enough memory for them. "
    "They are drawn once a render has room for them.";

// The effect, after which memory may run short once it has drawn the board at full resolution.
class BoardShortAfterFullResolution : public ChalkboardEffect
{
public:
    SxImageRgbaBytes* applyEffect (LayerRenderContext& context) override
    {
        SxImageRgbaBytes* drawn = ChalkboardEffect::applyEffect (context);
        if (context.hiRes && shortOfMemoryAfterwards > 0)
            sx::setPictureAllocationLimitForTests (shortOfMemoryAfterwards);
        return drawn;
    }
    size_t shortOfMemoryAfterwards = 0; // the bytes of the smallest picture that cannot be made
};

// A board over a photo of the given size (its preview 1201 pixels wide) holding a text bubble
// (with its edit controls built) and a clip-art object, drawn once.
class MemoryShortOutsideThePass : public FrameFixture
{
protected:
    // The product's frame (with its project saves), noting its alerts.
    GenericAppComponent* createComponent() override
    {
        return new sxtest::AlertsNoted<GenericAppComponentLayers>();
    }
    juce::StringArray& alerts()
    {
        return static_cast<sxtest::AlertsNoted<GenericAppComponentLayers>&> (*main).alerts;
    }
    GenericAppComponentLayers& frame() { return static_cast<GenericAppComponentLayers&> (*main); }

    void openBoard (int photoWidth, int photoHeight)
    {
        board = new BoardShortAfterFullResolution();
        const PictureSize preview = fitPictureIntoBox (photoWidth, photoHeight, 1201);
        loadPhoto (photoWidth, photoHeight, preview.width, preview.height, board);
        board->setCallback (main.get());
        board->setSourceImage (main->getWorkingImage(), false);
        bubble = new SxChalkboardBubbleItem();
        bubble->textEditorString = "Back Soon";
        bubble->currentFont = findInstalledFont ("DejaVu Sans");
        bubble->alignmentMode = 0;
        bubble->currentSelectedEditorStyle = 0; // a paragraph
        bubble->center = {400.0f, 300.0f};
        bubble->scale = {400.0f, 200.0f};
        board->addItem (bubble);
        auto* art = new SxChalkboardFunItem();
        art->picture.reset (new SxImageRgbaBytes (120, 90));
        art->picture->fill (sxPackColor (230, 200, 60, 255));
        art->center = {800.0f, 500.0f};
        art->scale = {240.0f, 180.0f};
        board->addItem (art);
        for (auto* item : board->getItems())
            item->refresh();
        bubble->buildEditPopover (&controls);
        ASSERT_TRUE (sxtest::deliverPostedMessages());
        main->startPreviewRender (true, nullptr);
        ASSERT_TRUE (pumpUntil ([this] { return getRunningRenderThread() == nullptr && !main->isBusy(); }));
        ASSERT_TRUE (alerts().isEmpty()) << alerts().joinIntoString ("|");
    }

    // The canvas's picture now, copied.
    SxImageRef<SxImageRgbaBytes> shown() const
    {
        return SxImageRef<SxImageRgbaBytes> (main->getDocument()->getImage()->clone());
    }

    SxComponent controls{"bubbleControls"};
    BoardShortAfterFullResolution* board = nullptr;
    SxChalkboardBubbleItem* bubble = nullptr;
};
} // namespace

// Save Image without room for a picture its full-resolution render makes, whichever it is: told
// as a pass that ran out of memory, the board shown as it was and the window free, and the render
// made once there is room.
TEST_F (MemoryShortOutsideThePass, SaveImageWithoutRoomForItsPicturesIsToldAndMadeOnceThereIsRoom)
{
    const struct
    {
        const char* what;
        int photoWidth, photoHeight;
        size_t picturesFrom;             // the bytes of the smallest picture that cannot be made
        bool afterTheFullResolutionPass; // only once the board is drawn at full resolution
        int savedWidth, savedHeight;
    } cases[] = {
        // Enlarged to 3001 pixels wide for the render (27 MB).
        {"the photo enlarged for the render", 1600, 1200, 8'000'000, false, 3001, 2250},
        // Rendered at its own size: the canvas's copy (4.3 MB), shown meanwhile, is the first
        // picture made.
        {"the canvas's copy", 3200, 2400, 4'000'000, false, 3200, 2400},
        // The board's picture at full resolution (31 MB), then the preview's pass, which has room.
        {"the board at full resolution", 3200, 2400, 8'000'000, false, 3200, 2400},
        // The board drawn at full resolution, then the preview drawn again after it, which has no
        // room (4.3 MB): the canvas keeps the picture it showed.
        {"the preview drawn again after it", 1600, 1200, 4'000'000, true, 3001, 2250},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        main.reset();
        FrameFixture::SetUp();
        openBoard (c.photoWidth, c.photoHeight);
        const auto before = shown();
        // No save is on its way before the panel's Save: a quit asked for while the render runs is
        // carried out at once, not kept.
        bool quitKept = false, quitCarriedOut = false;
        juce::MessageManager::callAsync (
            [&] { quitKept = sx::quitWaitsForSaves ([&] { quitCarriedOut = true; }); });
        {
            const PicturesShortOfMemory memoryShort (c.afterTheFullResolutionPass ? 0 : c.picturesFrom);
            board->shortOfMemoryAfterwards = c.afterTheFullResolutionPass ? c.picturesFrom : 0;
            EXPECT_NO_THROW (main->savePhoto());
            board->shortOfMemoryAfterwards = 0;
        }
        ASSERT_TRUE (sxtest::deliverPostedMessages());
        EXPECT_FALSE (quitKept) << "a quit during the render before the panel was kept";
        EXPECT_FALSE (quitCarriedOut);
        EXPECT_EQ (alerts().joinIntoString ("|"), kPictureNotRendered);
        EXPECT_FALSE (manager().isHiRes());
        EXPECT_EQ (photo->getImage(), main->getWorkingImage());
        EXPECT_FALSE (main->isBusy());
        EXPECT_FALSE (main->getDocument()->suppressToolPainting);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        ASSERT_NE (main->getDocument()->getImage(), nullptr) << "the canvas shows nothing";
        EXPECT_TRUE (samePictures (*main->getDocument()->getImage(), *before))
            << "the board is not as it was";

        alerts().clear();
        const SxImageRef<SxImageRgbaBytes> saved (main->renderHiRes());
        ASSERT_NE (saved, nullptr) << "no render once there is room";
        EXPECT_EQ (saved->width, c.savedWidth);
        EXPECT_EQ (saved->height, c.savedHeight);
        EXPECT_TRUE (alerts().isEmpty()) << alerts().joinIntoString ("|");
    }
}

// Every edit of a text bubble builds its masks again at once: without room for them the edit is
// kept, the bubble is left out of the board as the pass leaves an object out, and the next edit
// with room builds the masks a build with room always made.
TEST_F (MemoryShortOutsideThePass, ABubbleEditedWithoutRoomForItsMasksIsKeptToldAndBuiltByTheNextEdit)
{
    const int serif = findInstalledFont ("DejaVu Serif"), mono = findInstalledFont ("DejaVu Sans Mono");
    ASSERT_GT (serif, 0) << "the test needs the DejaVu fonts (fonts-dejavu-core)";
    ASSERT_GT (mono, 0);
    openBoard (1600, 1200);
    auto chooseFont = [this] (int font)
    { bubble->fontBox->setSelectedId (font, juce::sendNotificationSync); };
    auto chooseSegment = [] (SegmentController* bar, int index) { bar->buttonClicked (bar->buttons[index]); };
    auto commitText = [this] (const juce::String& text)
    {
        bubble->textEditor->setText (text, true);
        bubble->textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (sxtest::deliverPostedMessages()); // the editor tells of Return by a message
    };
    const struct
    {
        const char* edit;
        std::function<void()> withoutRoom, withRoom;
        std::function<bool()> kept; // whether the edit made without room is still the bubble's
    } edits[] = {
        {"font", [&] { chooseFont (serif); }, [&] { chooseFont (mono); },
         [&] { return bubble->currentFont == serif; }},
        {"alignment", [&] { chooseSegment (bubble->alignmentControl, 2); },
         [&] { chooseSegment (bubble->alignmentControl, 1); }, [&] { return bubble->alignmentMode == 2; }},
        {"line style", [&] { chooseSegment (bubble->lineStyleControl, 1); },
         [&] { chooseSegment (bubble->lineStyleControl, 0); },
         [&] { return bubble->currentSelectedEditorStyle == 1; }},
        {"text", [&] { commitText ("Gone Fishing"); }, [&] { commitText ("Back at Noon"); },
         [&] { return bubble->textEditorString == "Gone Fishing"; }},
    };
    for (const auto& e : edits)
    {
        SCOPED_TRACE (e.edit);
        alerts().clear();
        {
            // The bubble's masks and the text's picture they are drawn from are the largest pictures
            // an edit of it makes.
            const PicturesShortOfMemory memoryShort (bubble->maskBytesFor (main->getPreviewScale()) / 2);
            EXPECT_NO_THROW (e.withoutRoom());
        }
        EXPECT_TRUE (e.kept());
        EXPECT_EQ (alerts().joinIntoString ("|"), kObjectsLeftOut);
        EXPECT_TRUE (bubble->maskBuildFailed);
        EXPECT_EQ (bubble->chalkMask, nullptr);

        alerts().clear();
        e.withRoom();
        EXPECT_TRUE (alerts().isEmpty()) << alerts().joinIntoString ("|");
        ASSERT_FALSE (bubble->maskBuildFailed);
        SxChalkboardBubbleItem fresh;
        fresh.copyFrom (*bubble);
        fresh.renderMask (main->getPreviewScale());
        EXPECT_TRUE (samePlanes (bubble->chalkMask.get(), fresh.chalkMask.get()));
        EXPECT_TRUE (samePlanes (bubble->edgeMask.get(), fresh.edgeMask.get()));
    }
}

// A preset or project whose thumbnail cannot be made for want of memory is not written: the file
// it would replace stays, the person is told why, and the save is made once there is room.
TEST_F (MemoryShortOutsideThePass, APresetOrProjectWithoutRoomForItsThumbnailIsToldAndSavedOnceThereIsRoom)
{
    openBoard (1600, 1200);
    const auto project = folder.child ("board.jhp");
    const struct
    {
        const char* what;
        std::function<bool()> save;
        juce::File file;
        const char* told;
    } saves[] = {
        {"preset", [this] { return main->savePreset ("Short", false); },
         main->getPresetFolder().getChildFile ("Short.pre"),
         "Preset Not Saved: The preset \"Short\" could not be saved. There is not enough memory for its "
         "thumbnail."},
        {"project",
         [this, &project]
         {
             juce::String error;
             const bool saved = main->saveProject (project, error);
             if (!saved)
                 main->showErrorAlert ("Cannot Save Project", error);
             return saved;
         },
         project, "Cannot Save Project: There is not enough memory for its thumbnail."},
    };
    for (const auto& s : saves)
    {
        SCOPED_TRACE (s.what);
        alerts().clear();
        {
            const PicturesShortOfMemory memoryShort (400 * 400 * sizeof (SxPackedColor));
            bool saved = true;
            EXPECT_NO_THROW (saved = s.save());
            EXPECT_FALSE (saved);
        }
        EXPECT_EQ (alerts().joinIntoString ("|"), s.told);
        EXPECT_FALSE (s.file.exists());

        alerts().clear();
        EXPECT_TRUE (s.save());
        EXPECT_TRUE (alerts().isEmpty()) << alerts().joinIntoString ("|");
        EXPECT_TRUE (sx::readContainerThumbnail (s.file).isValid());
    }
}

// A preset or project saved while a render is due keeps a copy of the canvas's picture for the case
// that the render fails. Without memory for that copy the save is refused and told, and the frame
// goes on as it was: not busy, its renders not held, a project save's waiting requests let go (the
// copy's std::bad_alloc left the frame busy for good, or ended the program from the project save's
// timer). With room, the same save is written.
TEST_F (MemoryShortOutsideThePass, ASaveWithoutRoomToKeepTheCanvasPictureIsToldAndTheFrameGoesOn)
{
    openBoard (1600, 1200);
    const auto project = folder.child ("due.jhp");
    const auto canvasBytes = size_t (main->getDocument()->getImage()->pixelCount()) * sizeof (SxPackedColor);
    const struct
    {
        const char* what;
        std::function<bool()> save;
        juce::File file;
        const char* told;
    } saves[] = {
        {"preset", [this] { return main->savePreset ("Due", false); },
         main->getPresetFolder().getChildFile ("Due.pre"),
         "Preset Not Saved: The preset \"Due\" could not be saved. There is not enough memory for it."},
        {"project", [this, &project] { return frame().saveProjectWithActivity (project); }, project,
         "Cannot Save Project: The project could not be saved as \"due.jhp\". There is not enough memory "
         "for it."},
    };
    for (const auto& s : saves)
    {
        SCOPED_TRACE (s.what);
        alerts().clear();
        board->invalidate (true); // a render is due: the save renders the picture first
        {
            const PicturesShortOfMemory memoryShort (canvasBytes);
            bool saved = true;
            EXPECT_NO_THROW (saved = s.save());
            EXPECT_FALSE (saved);
        }
        EXPECT_EQ (alerts().joinIntoString ("|"), s.told);
        EXPECT_FALSE (s.file.exists());
        EXPECT_FALSE (main->isBusy()) << "the frame stayed busy";
        EXPECT_EQ (sx::savesUnderWay(), 0);

        alerts().clear();
        EXPECT_TRUE (s.save());
        EXPECT_TRUE (alerts().isEmpty()) << alerts().joinIntoString ("|");
        EXPECT_TRUE (sx::readContainerThumbnail (s.file).isValid());
        ASSERT_TRUE (pumpUntil ([this] { return getRunningRenderThread() == nullptr && !main->isBusy(); }));
    }
}
