// The completion of a preview render of a board of placed objects: the pass on the message thread
// draws nothing again and makes no masks there, and what changed while the render thread drew is
// drawn by one more preview render on a thread of its own. A preset or project saved while a render
// has given way to input shows the whole look in its thumbnail.
#include "FrameFixture.h"

#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "frame/GenericAppComponentLayers.h"
#include "frame/RenderThread.h"
#include "imaging/PresetContainer.h"
#include "support/ContainerThumbnails.h"
#include "support/RefusedThreads.h"

#include <cstring>
#include <system_error>

using sxtest::FrameFixture;

namespace
{
bool onMessageThread()
{
    return juce::MessageManager::getInstance()->isThisTheMessageThread();
}

// The effect, counting its placed-object passes that draw on the message thread; on another thread
// a pass waits, its masks built and before it draws, at a gate the test opens or until its thread
// is taken down. While memory is short, a pass runs out of it there, on any thread: the board is
// drawn, its objects are not.
class WatchedBoard : public ChalkboardEffect
{
public:
    bool useItemRenderThread() const override
    {
        if (onMessageThread())
            ++drawsOnMessageThread;
        else
        {
            entered = true;
            while (!open && !juce::Thread::currentThreadShouldExit())
                juce::Thread::sleep (1);
        }
        if (memoryShort)
            throw std::bad_alloc();
        if (threadsShort)
            throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
        return ChalkboardEffect::useItemRenderThread();
    }

    mutable std::atomic<int> drawsOnMessageThread{0};
    mutable std::atomic<bool> entered{false};
    std::atomic<bool> open{true};
    std::atomic<bool> memoryShort{false};
    std::atomic<bool> threadsShort{false}; // a thread of the pass cannot be made
};

bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height &&
           std::memcmp (a.pixels, b.pixels, a.pixelCount() * sizeof (SxPackedColor)) == 0;
}

SxImageRgbaBytes* flat (int w, int h, SxPackedColor colour)
{
    auto* picture = new SxImageRgbaBytes (w, h);
    picture->fill (colour);
    return picture;
}

class BoardCompletionPass : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        board = new WatchedBoard();
        loadPhoto (1600, 1200, 1201, 901, board);
        board->setCallback (main.get());
        // The photo object, a bubble, a clip-art object and an image object.
        board->setSourceImage (main->getWorkingImage(), false);
        auto* bubble = new SxChalkboardBubbleItem();
        bubble->textEditorString = "Back Soon";
        bubble->center = {300.0f, 200.0f};
        bubble->scale = {400.0f, 200.0f};
        board->addItem (bubble);
        auto* art = new SxChalkboardFunItem();
        art->picture.reset (flat (120, 90, sxPackColor (230, 200, 60, 255)));
        art->center = {800.0f, 300.0f};
        art->scale = {240.0f, 180.0f};
        board->addItem (art);
        image = new SxChalkboardImageItem();
        image->picture.reset (flat (160, 120, sxPackColor (40, 90, 200, 255)));
        image->center = {600.0f, 650.0f};
        image->scale = {320.0f, 240.0f};
        board->addItem (image);
        for (auto* item : board->getItems())
            item->refresh();
    }

    bool finished()
    {
        return pumpUntil ([this] { return getRunningRenderThread() == nullptr && !main->isBusy(); });
    }

    WatchedBoard* board = nullptr;
    SxChalkboardImageItem* image = nullptr;
};
} // namespace

TEST_F (BoardCompletionPass, DrawsNothingAgainAndMakesNoMasksOnTheMessageThread)
{
    // A render with nothing changed while it ran: the completion takes what the thread drew.
    main->startPreviewRender (true, nullptr);
    ASSERT_TRUE (finished());
    EXPECT_EQ (board->getMaskBuilds(), 4);
    EXPECT_EQ (board->getMaskBuildsOnMessageThread(), 0);
    EXPECT_EQ (board->drawsOnMessageThread, 0);
    EXPECT_EQ (main->getDocument()->getImage(), board->getRenderCache());

    // The image object's look changed while the thread draws: the next render, on a thread of its
    // own, makes its masks again and draws the board.
    board->open = false;
    board->entered = false;
    board->invalidate (true);
    main->startPreviewRender (true, nullptr);
    while (!board->entered)
        juce::Thread::sleep (1);
    image->outlineDetail = 0.9f;
    image->maskDirty = true;
    board->invalidate (true);
    main->startPreviewRender (true, nullptr);
    board->open = true;
    ASSERT_TRUE (finished());
    EXPECT_EQ (board->getMaskBuilds(), 5);
    EXPECT_EQ (board->getMaskBuildsOnMessageThread(), 0);
    EXPECT_EQ (board->drawsOnMessageThread, 0);
    EXPECT_FALSE (board->isDirty());
    EXPECT_EQ (main->getDocument()->getImage(), board->getRenderCache());
}

namespace
{
// The component that also saves projects, noting alerts instead of showing them.
class SavingComponent : public GenericAppComponentLayers
{
public:
    void showErrorAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.add (title + ": " + message);
    }
    bool startRenderThread (juce::Thread& thread) override
    {
        return !renderThreadsShort && GenericAppComponentLayers::startRenderThread (thread);
    }
    juce::StringArray alerts;
    bool renderThreadsShort = false;
};

// The same board in it.
class BoardThumbnails : public BoardCompletionPass
{
protected:
    GenericAppComponent* createComponent() override { return new SavingComponent(); }
    SavingComponent& saving() { return static_cast<SavingComponent&> (*main); }
    // What the canvas shows.
    SxImageRef<SxImageRgbaBytes> shown()
    {
        return SxImageRef<SxImageRgbaBytes> (new SxImageRgbaBytes (main->getDocument()->getDisplayImage()));
    }
};
} // namespace

TEST_F (BoardThumbnails, AFileSavedWhileARenderGivesWayTakesTheWholeLookAsItsThumbnail)
{
    main->startPreviewRender (true, nullptr);
    ASSERT_TRUE (finished());
    auto& layers = static_cast<GenericAppComponentLayers&> (*main);
    const auto project = folder.child ("moved.jhp");
    const auto preset = [this] { return main->getPresetFolder().getChildFile ("Moved.pre"); };
    for (const bool asProject : {false, true})
    {
        SCOPED_TRACE (asProject ? "a project" : "a preset");
        // The clip art moves; its render is stopped for the person's input once the board is drawn
        // and before any object is, and the file is saved before the render goes on.
        board->open = false;
        board->entered = false;
        board->getItems()[2]->center = {asProject ? 900.0f : 500.0f, 500.0f};
        board->invalidate (true);
        main->startPreviewRender (true, nullptr);
        while (!board->entered)
            juce::Thread::sleep (1);
        main->giveWayToInput();
        ASSERT_TRUE (main->isPreviewRenderUnderway());
        board->open = true;
        ASSERT_TRUE (asProject ? layers.saveProjectWithActivity (project)
                               : main->savePreset ("Moved", false));
        EXPECT_FALSE (main->isPreviewRenderUnderway());

        // A whole render of the same look, from the start.
        ASSERT_TRUE (finished());
        board->invalidate (true);
        main->startPreviewRender (true, nullptr);
        ASSERT_TRUE (finished());
        const auto* whole = main->getDocument()->getImage();
        ASSERT_NE (whole, nullptr);
        const auto expected = sx::makeContainerThumbnail (*whole);
        ASSERT_GT (expected.getSize(), 0u);
        EXPECT_TRUE (sxtest::storedThumbnail (asProject ? project : preset()) == expected)
            << "the thumbnail is not the whole render's";
    }
}

// A pass that runs out of memory has drawn the board and none of its objects into the picture the
// canvas is made from, and is not shown. A preset or a project saved after it, or while the save
// waits for such a pass, is still saved, and keeps as its thumbnail the last whole picture the
// canvas showed.
//
// The board is not opaque here (some random looks leave its alpha at 254): the canvas holds the
// picture premultiplied, so what it showed comes back only as near as that allows, and the
// thumbnail is that picture, not the render's own.
TEST_F (BoardThumbnails, AFileSavedAfterAPassRanOutOfMemoryKeepsTheLastWholePicture)
{
    board->chalkboardColor = sxPackColor (42, 97, 43, 128);
    main->startPreviewRender (true, nullptr);
    ASSERT_TRUE (finished());
    const auto expected = sx::makeContainerThumbnail (*shown());
    ASSERT_GT (expected.getSize(), 0u);
    auto& layers = static_cast<GenericAppComponentLayers&> (*main);
    const auto project = folder.child ("short.jhp");
    const auto preset = [this] { return main->getPresetFolder().getChildFile ("Short.pre"); };
    float x = 400.0f;
    for (const bool whileSaving : {false, true})
        for (const bool asProject : {false, true})
        {
            SCOPED_TRACE (juce::String (asProject ? "a project" : "a preset") +
                          (whileSaving ? " saved while the pass runs" : " saved after the pass"));
            saving().alerts.clear();
            project.deleteFile();
            preset().deleteFile();
            // The clip art moves, and memory is short for the pass that draws it.
            board->memoryShort = true;
            board->getItems()[2]->center = {x += 50.0f, 500.0f};
            board->invalidate (true);
            board->open = !whileSaving;
            board->entered = false;
            main->startPreviewRender (true, nullptr);
            if (whileSaving)
            {
                while (!board->entered)
                    juce::Thread::sleep (1);
                board->open = true;
            }
            else
            {
                ASSERT_TRUE (finished());
                ASSERT_TRUE (manager().needsRender()) << "the pass did not fail";
            }
            ASSERT_TRUE (asProject ? layers.saveProjectWithActivity (project)
                                   : main->savePreset ("Short", false));
            ASSERT_TRUE (finished());
            EXPECT_TRUE (saving().alerts.joinIntoString ("|").contains ("not enough memory"))
                << saving().alerts.joinIntoString ("|");
            EXPECT_TRUE (sxtest::storedThumbnail (asProject ? project : preset()) == expected)
                << "the thumbnail is not the last whole picture";
        }
}

// A pass that fails, on any of its threads or for want of its own thread, is told under what went
// wrong, leaves the canvas as it was and the window free, and the next render draws the picture.
TEST_F (BoardThumbnails, APassThatFailsIsToldAsWhatWentWrongAndTheNextRenderDraws)
{
    main->startPreviewRender (true, nullptr);
    ASSERT_TRUE (finished());
    struct Case
    {
        const char* what;
        std::atomic<bool> WatchedBoard::*shortOf;
        bool renderThreadShort;
        const char* told;
    };
    const Case cases[] = {
        {"memory", &WatchedBoard::memoryShort, false,
         "Not Enough Memory: The picture could not be rendered: there is not enough memory for it."},
        {"a thread of the pass", &WatchedBoard::threadsShort, false,
         "Cannot Render Picture: The picture could not be rendered: Resource temporarily unavailable."},
        {"the render's thread", nullptr, true,
         "Cannot Render Picture: The picture could not be rendered: no thread could be started for it."},
    };
    float x = 400.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = shown();
        saving().alerts.clear();
        if (c.shortOf != nullptr)
            (board->*c.shortOf) = true;
        saving().renderThreadsShort = c.renderThreadShort;
        board->getItems()[2]->center = {x += 50.0f, 500.0f};
        board->invalidate (true);
        main->startPreviewRender (true, nullptr);
        ASSERT_TRUE (finished()) << "the window was left behind the render's overlay";
        EXPECT_EQ (saving().alerts.joinIntoString ("|"), c.told);
        EXPECT_TRUE (manager().needsRender());
        EXPECT_TRUE (samePixels (*shown(), *before)) << "a failed pass was shown";

        board->memoryShort = false;
        board->threadsShort = false;
        saving().renderThreadsShort = false;
        saving().alerts.clear();
        main->startPreviewRender (true, nullptr);
        ASSERT_TRUE (finished());
        EXPECT_TRUE (saving().alerts.isEmpty()) << saving().alerts.joinIntoString ("|");
        EXPECT_FALSE (manager().needsRender());
        EXPECT_FALSE (samePixels (*shown(), *before)) << "the object did not move";
    }
}

// A preset or project saved while no thread can be started for its activity window's worker, with
// a render under way or due: the save finishes the picture and writes on the window's thread,
// behind its overlay, tells nothing, and leaves the canvas showing the whole picture it kept as
// the thumbnail, with no render due.
TEST_F (BoardThumbnails, ASaveWhoseWorkerCannotStartIsWrittenAndLeavesTheCanvasDrawn)
{
    main->startPreviewRender (true, nullptr);
    ASSERT_TRUE (finished());
    auto& layers = static_cast<GenericAppComponentLayers&> (*main);
    auto shown = [this]
    { return SxImageRef<SxImageRgbaBytes> (new SxImageRgbaBytes (main->getDocument()->getDisplayImage())); };
    float x = 400.0f;
    for (const bool renderUnderWay : {true, false})
        for (const bool asProject : {false, true})
        {
            SCOPED_TRACE (juce::String (asProject ? "a project" : "a preset") +
                          (renderUnderWay ? " saved during a render" : " saved with a render due"));
            saving().alerts.clear();
            const auto file =
                asProject ? folder.child ("alone.jhp") : main->getPresetFolder().getChildFile ("Alone.pre");
            file.deleteFile();
            const auto before = shown();
            // The clip art moves; its render runs (its pass past the gate) or is yet to start.
            board->getItems()[2]->center = {x += 50.0f, 500.0f};
            board->invalidate (true);
            if (renderUnderWay)
            {
                board->open = false;
                board->entered = false;
                main->startPreviewRender (true, nullptr);
                while (!board->entered)
                    juce::Thread::sleep (1);
                board->open = true;
            }
            {
                sxtest::RefusedThreads refused;
                EXPECT_TRUE (asProject ? layers.saveProjectWithActivity (file)
                                       : main->savePreset ("Alone", false));
                EXPECT_GE (sxtest::RefusedThreads::refusedSoFar(), 1);
            }
            ASSERT_TRUE (finished());
            EXPECT_TRUE (saving().alerts.isEmpty()) << saving().alerts.joinIntoString ("|");
            ASSERT_TRUE (file.existsAsFile()) << "nothing was written";
            EXPECT_FALSE (manager().needsRender());
            const auto afterSave = shown();
            EXPECT_FALSE (samePixels (*afterSave, *before))
                << "the canvas stayed as it was before the change";
            EXPECT_TRUE (sxtest::storedThumbnail (file) ==
                         sx::makeContainerThumbnail (*main->getDocument()->getImage()))
                << "the thumbnail is not what the canvas shows";

            // The same look rendered whole, from the start.
            board->invalidate (true);
            main->startPreviewRender (true, nullptr);
            ASSERT_TRUE (finished());
            EXPECT_TRUE (samePixels (*shown(), *afterSave)) << "the canvas is not the whole picture";
        }
}
