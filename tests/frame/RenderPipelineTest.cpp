// The preview render's drop rule and completion pass, area renders and saves beside it, and the
// full-resolution render, over counting layers.
#include "FrameFixture.h"

#include "ui/SxActivityContainer.h"
#include "frame/RenderThread.h"
#include "imaging/PresetContainer.h"
#include "model/PictureFit.h"
#include "support/LogCapture.h"
#include "ui/WindowTestSupport.h"

#include <cstring>
#include <chrono>
#include <thread>
#include <vector>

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

namespace
{
// A top layer whose pass draws its cache in one colour in two halves: the rows of the top half,
// then, once the test lets it go on (or the pass is stopped), those of the bottom half. Each row is
// copied whole from a row of the colour, as kernels write (one access each for the thread
// sanitizer, which keeps a thread's recent accesses only). Its flags hand nothing over (relaxed):
// what the pass draws and what another thread reads meanwhile stay as unordered for the sanitizer
// as they are.
class HalfDrawnLayer : public sxtest::CountingLayer
{
public:
    HalfDrawnLayer() : CountingLayer ("HalfDrawnLayer") {}

    void renderEffect (LayerRenderContext& context) override
    {
        CountingLayer::renderEffect (context);
        SxImageRgbaBytes* cache = getRenderCache();
        if (cache == nullptr)
            return;
        const std::vector<SxPackedColor> row (static_cast<size_t> (cache->width), colour);
        auto draw = [&] (int y0, int y1)
        {
            for (int y = y0; y < y1; ++y)
                std::memcpy (cache->getRow (y), row.data(), row.size() * sizeof (SxPackedColor));
        };
        draw (0, cache->height / 2);
        halfway.store (true, std::memory_order_relaxed);
        while (!open.load (std::memory_order_relaxed) && !context.stopRequested())
            juce::Thread::sleep (1);
        draw (cache->height / 2, cache->height);
    }

    SxPackedColor colour = sxPackColor (20, 20, 20, 255); // set between passes
    std::atomic<bool> halfway{false};
    std::atomic<bool> open{true};
};

// The time a save is given to end while the pass drawing the canvas's picture is held halfway (a
// save that took its thumbnail beside the pass would end in it), before the pass goes on.
constexpr int kSaveBesidePassMs = 1000;
} // namespace

class RenderPipelineSaves : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        loadPhoto (1201, 901, 1201, 901, layer = new HalfDrawnLayer());
        main->rerender();
        ASSERT_TRUE (pumpUntil ([this] { return !main->isBusy(); }));
    }

    HalfDrawnLayer* layer = nullptr;
};

// saveProject (on any thread, whatever runs) takes the project's thumbnail from the picture on the
// canvas, the top layer's render cache, which a preview pass may be drawing: it is taken once the
// pass is done, never half drawn (and never read beside the pass's writes).
TEST_F (RenderPipelineSaves, AProjectSavedDuringARenderTakesItsThumbnailOnceThePassIsDone)
{
    layer->colour = sxPackColor (240, 240, 240, 255); // over the dark picture shown
    layer->halfway.store (false, std::memory_order_relaxed);
    layer->open.store (false, std::memory_order_relaxed);
    layer->invalidate (true);
    main->rerender();
    ASSERT_TRUE (main->isPreviewRenderUnderway());
    ASSERT_TRUE (sxtest::waitUntil ([this] { return layer->halfway.load (std::memory_order_relaxed); }));

    std::atomic<bool> saved{false};
    std::thread letPassGoOn (
        [this, &saved]
        {
            sxtest::waitUntil ([&saved] { return saved.load(); }, kSaveBesidePassMs);
            layer->open.store (true, std::memory_order_relaxed);
        });
    const auto file = folder.child ("board.jhp");
    juce::String error;
    const bool written = main->saveProject (file, error);
    saved = true;
    letPassGoOn.join();
    ASSERT_TRUE (pumpUntil ([this] { return !main->isBusy(); }));
    ASSERT_TRUE (written) << error;

    const auto thumbnail = sx::readContainerThumbnail (file);
    ASSERT_TRUE (thumbnail.isValid());
    for (const int y : {2, thumbnail.getHeight() - 3})
        EXPECT_NEAR (thumbnail.getPixelAt (thumbnail.getWidth() / 2, y).getBrightness(), 0.94f, 0.05f)
            << "row " << y;
}

namespace
{
// The main component in a window of its own, with a component beside the canvas that counts the
// presses reaching it, and a text box: input comes through the window as the window system sends
// it.
class RenderPipelineInput : public RenderPipeline
{
protected:
    void SetUp() override
    {
        if (!sxtest::haveDisplay())
            GTEST_SKIP() << "needs a display";
        RenderPipeline::SetUp();
        window = std::make_unique<sxtest::TestWindow> (1000, 700);
        window->content.addAndMakeVisible (*main);
        main->setBounds (0, 0, 1000, 700);
        main->addAndMakeVisible (target);
        target.setBounds (900, 620, 60, 40);
        main->addAndMakeVisible (box);
        box.setBounds (820, 620, 70, 24);
    }
    void TearDown() override
    {
        if (main != nullptr)
        {
            effect->open = true;
            main->removeChildComponent (&target);
            main->removeChildComponent (&box);
            window->content.removeChildComponent (main.get());
        }
        RenderPipeline::TearDown();
        window.reset();
    }

    juce::Point<float> targetCentre() const
    {
        return target.getBounds().getCentre().toFloat() + main->getPosition().toFloat();
    }
    // The pointer moved to a place, a press or a release there, as the window system sends them,
    // with the modifier keys' state it keeps. (The display's own pointer stays where it is: what it
    // would report, with no button down, could come after the press and end it.)
    void pointTo (juce::Point<float> at) { button (at, false); }
    void button (juce::Point<float> at, bool down)
    {
        window->time += 16;
        const auto left = juce::ModifierKeys::leftButtonModifier;
        auto& held = juce::ModifierKeys::currentModifiers;
        held = down ? held.withFlags (left) : held.withoutMouseButtons();
        window->peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, held,
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, window->time);
    }
    void key (const juce::KeyPress& press)
    {
        window->peer().handleKeyUpOrDown (true);
        window->peer().handleKeyPress (press);
        window->peer().handleKeyUpOrDown (false);
    }
    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
    // The render that went on after the input has completed.
    bool renderedAgain()
    {
        return pumpUntil ([this] { return !main->isPreviewRenderUnderway() && !main->isBusy(); });
    }
    // The render stopped for the input: nothing of it is shown and its layer is left to do.
    void expectStoppedForInput()
    {
        EXPECT_EQ (getRunningRenderThread(), nullptr);
        EXPECT_FALSE (main->isBusy());
        EXPECT_EQ (main->getStatusOverlay(), nullptr);
        EXPECT_TRUE (effect->isDirty()) << "the render's work is lost";
        EXPECT_TRUE (effect->messageThreadPasses.empty()) << "the render was completed on the message thread";
    }

    std::unique_ptr<sxtest::TestWindow> window;
    sxtest::EventTarget target;
    juce::TextEditor box;
};
} // namespace

TEST_F (RenderPipelineInput, APressStopsTheRenderAndReachesTheWindowAndTheRenderGoesOnAfterItsRelease)
{
    // Beside the canvas, and on the canvas where the status overlay shows over it.
    struct Presses : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent&) override { ++downs; }
        int downs = 0;
    } onCanvas;
    auto* canvas = main->getDocument();
    canvas->addMouseListener (&onCanvas, false);
    for (const bool onOverlay : {false, true})
    {
        SCOPED_TRACE (onOverlay ? "a press on the overlay" : "a press beside the canvas");
        effect->invalidate (true);
        effect->entered = false;
        effect->messageThreadPasses.clear();
        const int renders = effect->renders, canvasDowns = onCanvas.downs, targetDowns = target.downs;
        startHeldRender();
        const auto at = onOverlay
                            ? main->getLocalPoint (canvas, canvas->getLocalBounds().getCentre()).toFloat()
                            : targetCentre();
        if (onOverlay)
        {
            ASSERT_NE (main->getStatusOverlay(), nullptr);
            ASSERT_TRUE (main->getStatusOverlay()->getScreenBounds().contains (
                window->content.localPointToGlobal (at).toInt()));
        }
        // Pointer moves are no press: the render goes on.
        pointTo (at - juce::Point<float> (20.0f, 0.0f));
        pointTo (at);
        EXPECT_NE (getRunningRenderThread(), nullptr);

        button (at, true);
        EXPECT_EQ (onCanvas.downs - canvasDowns, onOverlay ? 1 : 0);
        EXPECT_EQ (target.downs - targetDowns, onOverlay ? 0 : 1) << "the press was blocked";
        expectStoppedForInput();
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

        // While the button is held (a drag may follow) the render waits, and an area asked for
        // meanwhile waits for it.
        const SxBounds area (10.0f, 10.0f, 50.0f, 50.0f);
        main->renderArea (&area, false);
        pump (100);
        EXPECT_EQ (getRunningRenderThread(), nullptr);
        EXPECT_TRUE (effect->messageThreadPasses.empty());

        effect->open = true;
        button (at, false);
        ASSERT_TRUE (renderedAgain());
        EXPECT_EQ (effect->renders, renders + 2);
        EXPECT_FALSE (effect->isDirty());
        // The completion pass, then the area.
        ASSERT_EQ (effect->messageThreadPasses.size(), 2u);
        EXPECT_EQ (effect->messageThreadPasses[1], area);
        EXPECT_EQ (main->getDocument()->getImage(), effect->getRenderCache());
    }
    EXPECT_EQ (target.ups, 1);
    canvas->removeMouseListener (&onCanvas);
}

TEST_F (RenderPipelineInput, KeysStopTheRenderAndReachTheFocusedComponentOnceEach)
{
    box.grabKeyboardFocus();
    ASSERT_TRUE (box.hasKeyboardFocus (false));
    for (const char* typed : {"a", "ab"})
    {
        SCOPED_TRACE (typed);
        effect->invalidate (true);
        effect->entered = false;
        effect->messageThreadPasses.clear();
        startHeldRender();
        // A key let go, or a modifier alone, is no key pressed.
        window->peer().handleKeyUpOrDown (false);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
        window->peer().handleModifierKeysChange();
        juce::ModifierKeys::currentModifiers = {};
        window->peer().handleModifierKeysChange();
        EXPECT_NE (getRunningRenderThread(), nullptr);

        const char c = typed[std::strlen (typed) - 1];
        key (juce::KeyPress (c, {}, static_cast<juce::juce_wchar> (c)));
        EXPECT_EQ (box.getText(), typed);
        expectStoppedForInput();
        effect->open = true;
        ASSERT_TRUE (renderedAgain());
        EXPECT_FALSE (effect->isDirty());
    }
}

TEST_F (RenderPipelineInput, APressOnAComponentAnotherPanelBlocksGoesToThatPanel)
{
    // A panel that was modal before the render: a press outside it tells it (it may close), as
    // it would with no render running.
    struct Panel : juce::Component
    {
        void inputAttemptWhenModal() override { ++attempts; }
        int attempts = 0;
    } panel;
    main->addAndMakeVisible (panel);
    panel.setBounds (20, 20, 100, 100);
    panel.enterModalState (false);
    startHeldRender();

    const auto at = targetCentre();
    pointTo (at);
    button (at, true);
    expectStoppedForInput();
    EXPECT_EQ (panel.attempts, 1);
    EXPECT_EQ (target.downs, 0);
    button (at, false);
    panel.exitModalState (0);
    main->removeChildComponent (&panel);
    effect->open = true;
    ASSERT_TRUE (renderedAgain());
}

// Save Image asked for while a preview renders (from the share menu or the save button, which do
// not go through a command): the preview gives way and the full-resolution render is made, rather
// than nothing happening and nothing being said.
TEST_F (RenderPipeline, AFullResolutionRenderAskedDuringAPreviewMakesThePreviewGiveWay)
{
    startHeldRender();
    // The held pass lets go a moment later, as a pass reaches its next stop.
    std::thread letGo (
        [this]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            effect->open = true;
        });
    SxImageRgbaBytes* result = main->renderHiRes();
    letGo.join();
    ASSERT_NE (result, nullptr) << "the full-resolution render was dropped without a word";
    EXPECT_EQ (result->width, 2000); // the photo at its full size
    result->release();
    ASSERT_TRUE (pumpUntil ([this] { return !main->isBusy() && getRunningRenderThread() == nullptr; }));
}
