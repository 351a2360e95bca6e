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

using sxtest::FrameFixture;

namespace
{
bool onMessageThread()
{
    return juce::MessageManager::getInstance()->isThisTheMessageThread();
}

// The effect, counting its placed-object passes that draw on the message thread; on another thread
// a pass waits, its masks built and before it draws, at a gate the test opens or until its thread
// is taken down.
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
        return ChalkboardEffect::useItemRenderThread();
    }

    mutable std::atomic<int> drawsOnMessageThread{0};
    mutable std::atomic<bool> entered{false};
    std::atomic<bool> open{true};
};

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
// The same board in the component that also saves projects.
class BoardThumbnails : public BoardCompletionPass
{
protected:
    GenericAppComponent* createComponent() override { return new GenericAppComponentLayers(); }

    // The thumbnail a preset or project file holds, as its JPEG bytes.
    static juce::MemoryBlock storedThumbnail (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (!file.loadFileAsData (bytes))
            return {};
        const auto header = sx::PresetContainerHeader::read (bytes.getData(), bytes.getSize());
        const auto range = header.has_value()
                               ? header->thumbnailRange (static_cast<juce::int64> (bytes.getSize()))
                               : std::nullopt;
        if (!range.has_value())
            return {};
        return {static_cast<const char*> (bytes.getData()) + range->getStart(),
                static_cast<size_t> (range->getLength())};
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
        EXPECT_TRUE (storedThumbnail (asProject ? project : preset()) == expected)
            << "the thumbnail is not the whole render's";
    }
}
