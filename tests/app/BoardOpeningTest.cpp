// A board opened from a project in the product, as the desktop hands the file over: its objects'
// masks are built once each, by the render thread, and never while the window waits on the
// message thread; a project without a board still shows its photo once rendered; a project whose
// read ends while an activity window's loop runs opens after that loop.
#include "ProductWindowFixture.h"

#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "frame/RenderThread.h"
#include "frame/ThreadedActivityWindow.h"
#include "imaging/ProjectFile.h"
#include "model/LayerManager.h"
#include "support/PhotoFixtures.h"
#include "support/ProjectReads.h"

#include <fstream>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SX_TEST_ALLOCATOR_OF_A_SANITIZER 1
#endif
#endif

namespace
{
// The process's resident memory, in megabytes.
long residentMegabytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6)) / 1024;
    return 0;
}

SxImageRgbaBytes* filled (int width, int height, SxPackedColor colour)
{
    auto* picture = new SxImageRgbaBytes (width, height);
    picture->fill (colour);
    return picture;
}

class BoardOpening : public sxtest::ProductWindowFixture
{
protected:
    ChalkboardEffect& board()
    {
        auto* effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
        if (effect == nullptr)
            throw std::runtime_error ("no board");
        return *effect;
    }

    // The photo object, then two each of clip art, text bubbles and image objects that keep
    // their pictures.
    void placeObjects()
    {
        auto& effect = board();
        for (int i = 0; i < 2; ++i)
        {
            const float x = 30.0f + 60.0f * static_cast<float> (i);
            auto* art = new SxChalkboardFunItem();
            art->picture.reset (filled (40, 26, sxPackColor (200, 40 * i, 90, 255)));
            art->center = {x, 30.0f};
            art->scale = {40.0f, 26.0f};
            effect.addItem (art);
            auto* bubble = new SxChalkboardBubbleItem();
            bubble->textEditorString = i == 0 ? "Hello" : "See you";
            bubble->center = {x, 60.0f};
            bubble->scale = {60.0f, 20.0f};
            effect.addItem (bubble);
            auto* image = new SxChalkboardImageItem();
            image->picture.reset (filled (30, 20, sxPackColor (20, 120, 40 * i, 255)));
            image->savePlacementImageToPreset = true;
            image->center = {x, 90.0f};
            image->scale = {30.0f, 20.0f};
            effect.addItem (image);
        }
        for (auto* item : effect.getItems())
            item->refresh();
    }

    bool waitForRenderDone()
    {
        return waitForRender (*main) &&
               pumpUntil ([this] { return getRunningRenderThread() == nullptr && !main->isBusy(); });
    }

    GenericAppComponent* main = nullptr;
};
} // namespace

TEST_F (BoardOpening, EachObjectsMasksAreBuiltOnceByTheRenderThread)
{
    main = startApplication();
    ASSERT_NE (main, nullptr);
    const auto photo = folder.child ("photo.png");
    sxtest::writeBytes (photo, sxtest::makePng (sxtest::flatPicture (160, 120, 250, 160, 20)));
    ASSERT_TRUE (openPhoto (*main, photo));
    placeObjects();
    const auto objects = static_cast<int> (board().getItems().size());
    ASSERT_EQ (objects, 7);
    const auto project = folder.child ("board.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (project, error)) << error;

    // Opened once the photo has rendered, and while the render of a photo opened just before
    // still runs (its completion would otherwise finish the board on the message thread).
    for (const bool photoRendering : {false, true})
    {
        SCOPED_TRACE (photoRendering ? "while a photo renders" : "after a photo rendered");
        if (photoRendering)
            main->openImage (photo, false);
        auto& effect = board();
        const int builds = effect.getMaskBuilds(), onMessageThread = effect.getMaskBuildsOnMessageThread();
        main->openProjectWithPrompt (project);
        ASSERT_TRUE (waitForRenderDone());
        ASSERT_EQ (&board(), &effect) << "the board opens into the effect the panels show";
        ASSERT_EQ (static_cast<int> (effect.getItems().size()), objects);
        // The photo's render ends (unshown) before the project's starts: it may have built the
        // masks of the photo's own object first, or been stopped before.
        const int photoObjects = photoRendering ? 1 : 0;
        EXPECT_GE (effect.getMaskBuilds() - builds, objects) << "each object's masks once";
        EXPECT_LE (effect.getMaskBuilds() - builds, objects + photoObjects) << "each object's masks once";
        EXPECT_EQ (effect.getMaskBuildsOnMessageThread() - onMessageThread, 0);
        for (auto* item : effect.getItems())
            if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
            {
                EXPECT_NE (chalkItem->chalkMask.get(), nullptr) << item->getClassName();
            }
        EXPECT_EQ (main->getUserSettings()->getIntValue ("freshProjectUndoCount"), 1);
    }

    // A project without a board: its photo is rendered and shown all the same.
    const auto bare = folder.child ("bare.jhp");
    SxImageRef<SxImageRgbaBytes> other (filled (90, 60, sxPackColor (10, 20, 200, 255)));
    ASSERT_TRUE (sx::project::writeProjectFile (bare, SxPropertySet(), *other, 72.0f, 72.0f, nullptr, error))
        << error;
    main->openProjectWithPrompt (bare);
    ASSERT_TRUE (waitForRenderDone());
    ASSERT_NE (main->getDocument()->getImage(), nullptr);
    EXPECT_EQ (main->getDocument()->getImage()->width, main->getWorkingImage()->width);
    EXPECT_EQ (main->getUserSettings()->getIntValue ("freshProjectUndoCount"), 1);
}

// A board of library-sized clip art, drawn, then replaced by a small project or by a photo: what its
// pictures, masks and undo steps held goes back to the system, not only to the allocator's free
// lists (which keep freed blocks resident for later ones).
TEST_F (BoardOpening, WhatAReplacedBoardHeldGoesBackToTheSystem)
{
#if defined(SX_TEST_ALLOCATOR_OF_A_SANITIZER) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators keep freed memory by rules of their own";
#endif
    main = startApplication();
    ASSERT_NE (main, nullptr);
    const auto photo = folder.child ("photo.png");
    sxtest::writeBytes (photo, sxtest::makePng (sxtest::flatPicture (800, 600, 250, 160, 20)));
    ASSERT_TRUE (openPhoto (*main, photo));
    const auto project = folder.child ("small.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (project, error)) << error;
    const long before = residentMegabytes();

    const std::function<void()> replacements[] = {[&] { main->loadProject (project); },
                                                  [&] { main->openImage (photo, false); }};
    for (const auto& replace : replacements)
    {
        // 30 library objects: each picture as the library makes it (1504 x 1504, 9 MB).
        for (int i = 0; i < 30; ++i)
            board().addLibraryItem (filled (300, 300, sxPackColor (200, 5 * i, 90, 255)), "art");
        ASSERT_TRUE (waitForRenderDone());
        // What it holds depends on how many pictures were let go once their masks were built
        // (between 240 and 330 MB): well above what must be given back.
        const long held = residentMegabytes();
        ASSERT_GT (held - before, 150) << "the board holds its pictures";
        replace();
        ASSERT_TRUE (waitForRenderDone());
        ASSERT_LE (board().getItems().size(), 1u);
        // Given back once the new document is drawn, aside from the window's thread.
        pumpUntil ([&] { return residentMegabytes() - before < 100; });
        EXPECT_LT (residentMegabytes() - before, 100) << "the board held " << held - before << " MB";
    }
}

// The project is read on a thread of its own while a save's activity window runs its loop inside
// the call that saves (the call's caller goes on from where it was once the loop ends): the read
// ends during the loop, and the project opens only after it.
TEST_F (BoardOpening, AProjectReadDuringAnActivityWindowOpensAfterItsLoop)
{
    main = startApplication();
    ASSERT_NE (main, nullptr);
    const auto photo = folder.child ("photo.png");
    sxtest::writeBytes (photo, sxtest::makePng (sxtest::flatPicture (200, 150, 30, 160, 220)));
    ASSERT_TRUE (openPhoto (*main, photo));
    const auto project = folder.child ("board.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (project, error)) << error;
    ASSERT_TRUE (openPhoto (*main, photo));

    // Work that lasts well past the read of so small a project.
    struct Work : ThreadedActivityWindow
    {
        Work() : ThreadedActivityWindow ("Working...", 5000) {}
        void run() override
        {
            for (int i = 0; i < 150 && !threadShouldExit(); ++i)
                juce::Thread::sleep (10);
        }
    };
    main->loadProject (project);
    {
        Work work;
        work.runThreadModal (5);
    }
    EXPECT_TRUE (main->isReadingProject()) << "the project was acted on inside the loop";
    EXPECT_EQ (main->getUserSettings()->getValue ("ImagePath"), photo.getFullPathName());
    ASSERT_TRUE (sxtest::projectReadDone (*main));
    EXPECT_EQ (main->getOpenProjectFile(), project);
}
