// The preview render's drop rule and completion pass, area renders beside it, and the
// full-resolution render, over counting layers.
#include "FrameFixture.h"

#include "ui/SxActivityContainer.h"
#include "frame/RenderThread.h"
#include "model/PictureFit.h"
#include "support/LogCapture.h"

using sxtest::FrameFixture;

namespace
{
SxBounds whole (int w, int h)
{
    return {0.0f, 0.0f, static_cast<float> (w - 1), static_cast<float> (h - 1)};
}

// The seconds of a "Total: <seconds> Render Complete" line; -1 for another line.
double loggedRenderSeconds (const juce::String& line)
{
    return line.startsWith ("Total: ") ? line.fromFirstOccurrenceOf ("Total: ", false, false).getDoubleValue()
                                       : -1.0;
}

// The seconds of the last such line in the log; -1 without one.
double lastLoggedRenderSeconds (const sxtest::LogCapture& log)
{
    return loggedRenderSeconds (log.lastLineWith ("Render Complete"));
}
} // namespace

class RenderPipeline : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        loadPhoto (2000, 1500, 1201, 901);
    }

    // Starts a preview render of the effect (marked dirty) that stays on the thread until
    // releaseAndFinish().
    void startHeldRender (const SxBounds* area = nullptr)
    {
        effect->open = false;
        effect->entered = false;
        effect->invalidate (true);
        main->startPreviewRender (true, area);
        ASSERT_NE (getRunningRenderThread(), nullptr);
        waitUntilRenderHeld();
    }

    void releaseAndFinish()
    {
        effect->open = true;
        ASSERT_TRUE (pumpUntil ([this] { return !main->isBusy(); }));
    }
};

TEST_F (RenderPipeline, RequestsDuringRenderAreDroppedAndAnotherRenderThreadDrawsTheChange)
{
    // A change that marks the effect dirty, and a bare request (a layer taken away marks nothing
    // above it): each is drawn by one more preview render on a thread of its own once the running
    // one completes, never by the completion pass on the message thread.
    for (const bool dirty : {true, false})
    {
        SCOPED_TRACE (dirty ? "a dirty layer" : "a request alone");
        startHeldRender();
        RenderThread* const running = getRunningRenderThread();
        const int renders = effect->renders, threadPasses = effect->threadPasses;
        EXPECT_TRUE (main->isBusy());
        EXPECT_TRUE (main->getStatusOverlay()->isCurrentlyModal (false));

        // The user changes the effect while the thread renders: the request is dropped, not queued.
        if (dirty)
            effect->invalidate (true);
        main->startPreviewRender (true, nullptr);
        main->startPreviewRender (true, nullptr);
        EXPECT_EQ (getRunningRenderThread(), running);

        releaseAndFinish();
        EXPECT_EQ (effect->threadPasses, threadPasses + 1) << "one more render, for both requests";
        EXPECT_EQ (effect->renders, renders + (dirty ? 1 : 0));
        EXPECT_EQ (effect->messageThreadRenders, 0);
        EXPECT_EQ (effect->lastContext.area, whole (1201, 901));
        EXPECT_EQ (getRunningRenderThread(), nullptr);
        EXPECT_EQ (main->getStatusOverlay(), nullptr);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_EQ (main->getDocument()->getImage(), effect->getRenderCache());
        EXPECT_EQ (main->getRenderResult(), effect->getRenderCache());
    }

    // Nothing was dropped for good: the next request starts a render again.
    main->rerender();
    EXPECT_NE (getRunningRenderThread(), nullptr);
    releaseAndFinish();
}

TEST_F (RenderPipeline, CompletionPassReusesCleanCaches)
{
    startHeldRender();
    releaseAndFinish();
    EXPECT_EQ (effect->renders, 1);
    EXPECT_EQ (effect->threadPasses, 1);
    EXPECT_EQ (main->getDocument()->getImage(), effect->getRenderCache());
}

TEST_F (RenderPipeline, RequestsAreDroppedWhileBlockedOrWithoutAPhoto)
{
    main->renderBlocked = true;
    main->startPreviewRender (true, nullptr);
    EXPECT_EQ (getRunningRenderThread(), nullptr);
    EXPECT_FALSE (main->isBusy());

    main->renderBlocked = false;
    photo->setImage (nullptr);
    main->setPhotoImages (nullptr, nullptr);
    main->startPreviewRender (true, nullptr);
    EXPECT_EQ (getRunningRenderThread(), nullptr);
    EXPECT_EQ (effect->renders, 0);
}

TEST_F (RenderPipeline, PreviewAreaIsClippedToTheWorkingImage)
{
    const struct
    {
        bool given;
        SxBounds area, expected;
    } cases[] = {
        {false, {}, whole (1201, 901)},
        {true, {-10.0f, -10.0f, 5000.0f, 5000.0f}, whole (1201, 901)},
        {true, {10.0f, 20.0f, 30.0f, 40.0f}, {10.0f, 20.0f, 30.0f, 40.0f}},
        {true, SxBounds::empty(), whole (1201, 901)},
    };
    for (const auto& c : cases)
    {
        startHeldRender (c.given ? &c.area : nullptr);
        EXPECT_EQ (getRunningRenderThread()->getArea(), c.expected);
        releaseAndFinish();
    }
}

TEST_F (RenderPipeline, AreaRendersDuringAThreadRunWhenItCompletes)
{
    // A brush stroke while the preview renders: its dabs are already in the objects, nothing marks
    // the effect dirty, and the area must still be shown once the pass is done.
    startHeldRender();
    const SxBounds area (100.0f, 100.0f, 199.0f, 149.0f), more (300.0f, 40.0f, 320.0f, 60.0f);
    main->renderArea (&area, false);
    main->renderArea (&more, false);
    EXPECT_TRUE (effect->messageThreadPasses.empty());
    releaseAndFinish();
    // The completion pass, then one pass over both areas.
    ASSERT_EQ (effect->messageThreadPasses.size(), 2u);
    EXPECT_EQ (effect->messageThreadPasses[1], SxBounds (100.0f, 40.0f, 320.0f, 149.0f));
    main->renderDeferredArea(); // nothing left over
    EXPECT_EQ (effect->messageThreadPasses.size(), 2u);
    EXPECT_EQ (effect->renders, 1);

    // Without a thread the area renders at once on the message thread and the canvas keeps
    // the picture it shows.
    SxImageRgbaBytes* shown = main->getDocument()->getImage();
    effect->invalidate (true);
    main->renderArea (&area, true);
    EXPECT_EQ (effect->renders, 2);
    EXPECT_EQ (effect->lastContext.area, area);
    EXPECT_TRUE (effect->lastContext.callerFlag);
    EXPECT_FALSE (main->isBusy());
    EXPECT_EQ (main->getDocument()->getImage(), shown);
}

TEST_F (RenderPipeline, TheLoggedTimeOfARenderCountsFromItsOwnStart)
{
    sxtest::LogCapture log;
    constexpr int idleMs = 400; // a dialog standing open, nothing rendering

    // A save's full-resolution render, started long after the last preview: its figure is no more
    // than its own duration.
    startHeldRender();
    releaseAndFinish();
    juce::Thread::sleep (idleMs);
    const auto start = juce::Time::currentTimeMillis();
    SxImageRgbaBytes* result = main->renderHiRes();
    const auto took = juce::Time::currentTimeMillis() - start;
    ASSERT_NE (result, nullptr);
    result->release();
    EXPECT_GE (lastLoggedRenderSeconds (log), 0.0);
    EXPECT_LE (lastLoggedRenderSeconds (log), static_cast<double> (took) / 1000.0 + 0.0005);

    // A request dropped while a preview renders restarts nothing: the preview still counts from its
    // own beginning (the render that then draws the change counts from its own).
    const int logged = log.linesWith ("Render Complete").size();
    startHeldRender();
    juce::Thread::sleep (idleMs);
    effect->invalidate (true);
    main->startPreviewRender (true, nullptr);
    releaseAndFinish();
    const auto lines = log.linesWith ("Render Complete");
    ASSERT_EQ (lines.size(), logged + 2);
    EXPECT_GE (loggedRenderSeconds (lines[logged]), idleMs / 1000.0 - 0.0005);
}

TEST_F (RenderPipeline, PreviewScaleFollowsThePhotoLayersImage)
{
    EXPECT_FLOAT_EQ (main->getPreviewScale(), 1201.0f / 1024.0f);
    SxImageRgbaBytes large (3001, 2250);
    photo->setImage (&large);
    EXPECT_FLOAT_EQ (main->getPreviewScale(), 3001.0f / 1024.0f);
    photo->setImage (main->getWorkingImage());
    main->setPhotoImages (nullptr, SxImageRef<SxImageRgbaBytes>::shared (main->getWorkingImage()));
    EXPECT_FLOAT_EQ (main->getPreviewScale(), 1.0f);
}

namespace
{
// An effect that prepares its full-resolution source as the chalkboard effect does and records
// what the render pass and the remaps hand it.
class HiResLayer : public sxtest::CountingLayer
{
public:
    SxImageRgbaBytes* prepareHiResSource (SxImageRgbaBytes* photo) override
    {
        const PictureSize size = hiResRenderSize (photo->width, photo->height);
        if (size.width == photo->width && size.height == photo->height)
            return photo;
        return new SxImageRgbaBytes (size.width, size.height);
    }
    void renderEffect (LayerRenderContext& context) override
    {
        CountingLayer::renderEffect (context);
        if (context.hiRes)
            hiResContexts.push_back (context);
    }
    void remapToSize (SxImageRgbaBytes* from, SxImageRgbaBytes* to) override
    {
        remaps.push_back ({from->width, to->width});
    }
    void remapBack (SxImageRgbaBytes* from, SxImageRgbaBytes* to) override
    {
        remapsBack.push_back ({from->width, to->width});
    }

    std::vector<LayerRenderContext> hiResContexts;
    std::vector<std::pair<int, int>> remaps, remapsBack;
};
} // namespace

TEST_F (RenderPipeline, FullResolutionRenderRunsInAnActivityWindowAndRestoresThePreview)
{
    const struct
    {
        int w, h, expectedW, expectedH;
    } cases[] = {
        {2000, 1500, 3001, 2250},
        {3001, 2000, 3001, 2000},
        {6000, 4000, 6000, 4000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        main.reset();
        FrameFixture::SetUp();
        const PictureSize preview = fitPictureIntoBox (c.w, c.h, 1300);
        auto* hiRes = new HiResLayer();
        loadPhoto (c.w, c.h, preview.width, preview.height, hiRes);
        SxImageRgbaBytes* working = main->getWorkingImage();

        SxImageRgbaBytes* result = main->renderHiRes();
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->width, c.expectedW);
        EXPECT_EQ (result->height, c.expectedH);
        ASSERT_EQ (hiRes->hiResContexts.size(), 1u);
        EXPECT_FLOAT_EQ (hiRes->hiResContexts[0].renderScale,
                         static_cast<float> (juce::jmax (c.expectedW, c.expectedH)) / 1024.0f);
        ASSERT_EQ (hiRes->remaps.size(), 1u);
        EXPECT_EQ (hiRes->remaps[0], std::make_pair (working->width, c.expectedW));
        ASSERT_EQ (hiRes->remapsBack.size(), 1u);

        // The preview was rendered again at the working size and is what the canvas shows.
        EXPECT_EQ (photo->getImage(), working);
        EXPECT_FALSE (manager().isHiRes());
        EXPECT_FALSE (main->isBusy());
        EXPECT_FALSE (main->getDocument()->suppressToolPainting);
        ASSERT_NE (main->getDocument()->getImage(), nullptr);
        EXPECT_EQ (main->getDocument()->getImage(), hiRes->getRenderCache());
        EXPECT_EQ (main->getDocument()->getImage()->width, working->width);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        // The caller owns the result: the layer's cache was handed over, not shared.
        EXPECT_NE (result, hiRes->getRenderCache());
        result->release();
    }
}

TEST_F (RenderPipeline, FullResolutionRenderWithoutAPhotoGivesNothing)
{
    photo->setImage (nullptr);
    main->setPhotoImages (nullptr, nullptr);
    EXPECT_EQ (main->renderHiRes(), nullptr);
    EXPECT_FALSE (main->isBusy());
}

TEST_F (RenderPipeline, CompletionOfARenderWhoseComponentWentAwayIsIgnored)
{
    startHeldRender();
    effect->open = true;
    // The thread finishes and posts its completion, but the component goes before delivery.
    juce::Thread::sleep (50);
    main.reset();
    EXPECT_EQ (getRunningRenderThread(), nullptr);

    FrameFixture::SetUp();
    loadPhoto (2000, 1500, 1201, 901);
    startHeldRender();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // delivers the stale message
    EXPECT_TRUE (main->isBusy());
    EXPECT_NE (getRunningRenderThread(), nullptr);
    releaseAndFinish();
    EXPECT_EQ (effect->renders, 1);
}
