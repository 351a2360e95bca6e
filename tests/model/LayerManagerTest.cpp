// LayerManager: the render pass over render-counting layers, invalidation, stack edits, the
// registry, and structural changes waiting for a running pass.
#include "TestLayers.h"
#include "model/LayerManager.h"
#include "model/LayerRegistry.h"
#include "imaging/SxPropertySet.h"
#include "support/PicturesShortOfMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

using sxtest::CountingLayer;
using sxtest::PhotoTestLayer;

namespace
{
struct RecordingManagerCallback : LayerManagerCallback
{
    void startPreviewRender (bool showStatus, const SxBounds* area) override
    {
        renderRequests.push_back ({showStatus, area != nullptr});
    }
    float getPreviewScale() override { return 2.5f; }
    void selectionChanged() override { ++selectionChanges; }
    std::vector<std::pair<bool, bool>> renderRequests; // (show status, with area)
    int selectionChanges = 0;
};

// A stack [photo 40 x 30, A, B, ...] with a recording callback.
struct Stack : ::testing::Test
{
    PhotoTestLayer* build (int effectLayers)
    {
        manager.setCallback (&callback);
        auto* photo = new PhotoTestLayer (40, 30);
        manager.appendLayer (photo);
        for (int i = 0; i < effectLayers; ++i)
        {
            effects.push_back (new CountingLayer());
            manager.appendLayer (effects.back());
        }
        return photo;
    }
    RecordingManagerCallback callback;
    LayerManager manager;
    std::vector<CountingLayer*> effects;
};
} // namespace

TEST_F (Stack, PhotoAloneIsReturnedOrCopied)
{
    PhotoTestLayer* photo = build (0);
    EXPECT_EQ (manager.renderLayers (nullptr, false, false), photo->image.get());

    std::unique_ptr<SxImageRgbaBytes> taken (manager.renderLayers (nullptr, false, true));
    ASSERT_NE (taken, nullptr);
    EXPECT_NE (taken.get(), photo->image.get()); // a copy; the photo keeps its own
    EXPECT_EQ (taken->width, 40);
    EXPECT_EQ (taken->height, 30);
}

TEST_F (Stack, EmptyStackRendersNothing)
{
    EXPECT_EQ (manager.renderLayers (nullptr, false, true), nullptr);
}

TEST_F (Stack, EachLayerRendersOnTheOutputBelowAndCleanLayersServeTheirCaches)
{
    PhotoTestLayer* photo = build (2);
    SxImageRgbaBytes* out = manager.renderLayers (nullptr, true, false);
    EXPECT_EQ (out, effects[1]->getRenderCache());
    EXPECT_EQ (effects[0]->lastContext.input, photo->image.get());
    EXPECT_EQ (effects[1]->lastContext.input, effects[0]->getRenderCache());
    EXPECT_EQ (effects[1]->lastContext.baseImage, photo->image.get());
    EXPECT_EQ (effects[1]->lastContext.renderScale, 2.5f);
    EXPECT_TRUE (effects[1]->lastContext.callerFlag);
    EXPECT_EQ (effects[1]->lastContext.area, SxBounds (0, 0, 39, 29));

    manager.renderLayers (nullptr, false, false);
    EXPECT_EQ (effects[0]->renders, 1);
    EXPECT_EQ (effects[1]->renders, 1);

    // Only the changed layer and those depending on it render again.
    effects[1]->markDirty();
    manager.renderLayers (nullptr, false, false);
    EXPECT_EQ (effects[0]->renders, 1);
    EXPECT_EQ (effects[1]->renders, 2);

    // A photo of another size renders every layer again.
    photo->setSize (20, 10);
    SxImageRgbaBytes* resized = manager.renderLayers (nullptr, false, false);
    EXPECT_EQ (effects[0]->renders, 2);
    EXPECT_EQ (effects[1]->renders, 3);
    EXPECT_EQ (resized->width, 20);
}

TEST_F (Stack, HiddenLayersPassTheirInputOn)
{
    PhotoTestLayer* photo = build (1);
    effects[0]->setVisible (false);
    EXPECT_EQ (manager.renderLayers (nullptr, false, false), photo->image.get());
    EXPECT_EQ (effects[0]->renders, 0);

    struct AlwaysRendered : CountingLayer
    {
        bool rendersWhenHidden() const override { return true; }
    };
    auto* always = new AlwaysRendered();
    always->setVisible (false);
    manager.appendLayer (always);
    SxImageRgbaBytes* out = manager.renderLayers (nullptr, false, false);
    EXPECT_EQ (out, always->getRenderCache());
    EXPECT_EQ (always->renders, 1);
    EXPECT_EQ (always->lastContext.input, photo->image.get());
}

TEST_F (Stack, GivenAreaIsUsedWithoutAskingThePhotoForItsSize)
{
    PhotoTestLayer* photo = build (1);
    const SxBounds area (5, 6, 7, 8);
    manager.renderLayers (&area, false, false);
    EXPECT_EQ (photo->applies, 1);
    EXPECT_EQ (effects[0]->lastContext.area, area);

    manager.renderLayers (nullptr, false, false);
    EXPECT_EQ (photo->applies, 3); // once for the size, once for the pass
}

TEST_F (Stack, PendingContextIsUsedForOnePassOnly)
{
    build (1);
    LayerRenderContext pending;
    pending.renderScale = 0.25f;
    pending.presetPreview = true;
    manager.setPendingContext (pending);

    manager.renderLayers (nullptr, false, false);
    EXPECT_TRUE (effects[0]->lastContext.presetPreview);
    EXPECT_EQ (effects[0]->lastContext.renderScale, 0.25f);

    effects[0]->markDirty();
    manager.renderLayers (nullptr, false, false);
    EXPECT_FALSE (effects[0]->lastContext.presetPreview);
    EXPECT_EQ (effects[0]->lastContext.renderScale, 2.5f);
    EXPECT_EQ (effects[0]->getRenderContext()->renderScale, 2.5f);
}

TEST_F (Stack, AStoppedPassReturnsNothingAndTheNextDoesWhatItLeft)
{
    // A stack [photo, A, B] fully rendered, then A and B changed and a pass started that is asked
    // to stop while A renders.
    build (2);
    manager.renderLayers (nullptr, false, false);
    effects[0]->markDirty();
    effects[1]->markDirty();
    LayerRenderContext pending;
    pending.renderScale = 0.5f;
    manager.setPendingContext (pending);
    RenderPassStop stop;
    effects[0]->duringRender = [&] { stop.request(); };

    EXPECT_EQ (manager.renderLayers (nullptr, false, true, &stop), nullptr);
    EXPECT_EQ (effects[0]->renders, 2);
    EXPECT_EQ (effects[1]->renders, 1) << "a layer above the one that stopped was rendered";
    EXPECT_TRUE (effects[0]->isDirty()) << "the layer that stopped is clean: its work would be lost";
    EXPECT_TRUE (effects[1]->isDirty());
    EXPECT_NE (effects[1]->getRenderCache(), nullptr) << "a stopped pass handed a cache over";
    for (auto* layer : effects)
        EXPECT_FALSE (layer->getRenderContext()->stopRequested()) << "the request outlives its pass";

    // The next pass renders both, with the context that was set for the stopped one.
    effects[0]->duringRender = nullptr;
    EXPECT_EQ (manager.renderLayers (nullptr, false, false), effects[1]->getRenderCache());
    EXPECT_EQ (effects[0]->renders, 3);
    EXPECT_EQ (effects[1]->renders, 2);
    EXPECT_EQ (effects[1]->lastContext.renderScale, 0.5f);

    // A request made before the pass starts stops it once the photo is rendered, and leaves clean
    // layers clean.
    RenderPassStop early;
    early.request();
    EXPECT_EQ (manager.renderLayers (nullptr, false, false, &early), nullptr);
    EXPECT_EQ (effects[0]->renders, 3);
    EXPECT_FALSE (effects[1]->isDirty());
}

// Whatever a layer throws while it renders (an allocation that fails, a thread that cannot be made,
// an error of no standard kind) ends the pass, not the program: the pass returns nothing and says
// why once, the layers above the photo render again in the next pass, and a layer that left part
// of its drawing out and said so has it told after a pass that finished.
TEST_F (Stack, APassThatFailsIsToldAndRenderedAgain)
{
    struct Case
    {
        const char* what;
        std::function<void()> fail;
        const char* told;
        bool forWantOfMemory;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); },
         "The picture could not be rendered: there is not enough memory for it.", true},
        {"no thread",
         [] { throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again)); },
         "The picture could not be rendered: Resource temporarily unavailable.", false},
        {"no standard kind", [] { throw 7; },
         "The picture could not be rendered: an unexpected error occurred.", false},
    };
    build (2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        manager.renderLayers (nullptr, false, false);
        effects[0]->markDirty();
        effects[0]->duringRender = c.fail;
        EXPECT_EQ (manager.renderLayers (nullptr, false, false), nullptr);
        const auto failure = manager.takePassFailure();
        EXPECT_EQ (failure.told, c.told);
        EXPECT_EQ (failure.forWantOfMemory, c.forWantOfMemory);
        EXPECT_TRUE (manager.takePassFailure().isEmpty()) << "told once";
        EXPECT_TRUE (effects[0]->isDirty());
        EXPECT_TRUE (effects[1]->isDirty());
        effects[0]->duringRender = nullptr;
    }

    effects[0]->duringRender = [this] { effects[0]->noteRenderFailure ("Some objects were left out."); };
    EXPECT_EQ (manager.renderLayers (nullptr, false, false), effects[1]->getRenderCache());
    EXPECT_EQ (manager.takePassFailure().told, "Some objects were left out.");
    EXPECT_FALSE (effects[1]->isDirty());
}

// A layer's cache that cannot be made for a larger picture (as at full resolution) leaves the layer
// without one, not holding the one it let go, and the next pass with room makes it anew.
TEST_F (Stack, ACacheWithoutRoomLeavesNoneBehindAndTheNextPassMakesIt)
{
    PhotoTestLayer* photo = build (1);
    ASSERT_NE (manager.renderLayers (nullptr, false, false), nullptr);
    photo->setSize (400, 300);
    effects[0]->markDirty();
    {
        const sxtest::PicturesShortOfMemory memoryShort (400 * 300 * sizeof (SxPackedColor));
        EXPECT_EQ (manager.renderLayers (nullptr, false, false), nullptr);
    }
    EXPECT_TRUE (manager.takePassFailure().forWantOfMemory);
    EXPECT_EQ (effects[0]->getRenderCache(), nullptr);

    photo->setSize (40, 30);
    const SxImageRgbaBytes* drawn = manager.renderLayers (nullptr, false, false);
    ASSERT_NE (drawn, nullptr);
    EXPECT_EQ (drawn->width, 40);
    EXPECT_TRUE (manager.takePassFailure().isEmpty());
}

TEST_F (Stack, FullResolutionPassFreesTheMiddleCache)
{
    build (2);
    manager.setHiRes (true);
    SxImageRgbaBytes* out = manager.renderLayers (nullptr, false, false);
    EXPECT_EQ (effects[0]->getRenderCache(), nullptr); // freed once B had rendered
    EXPECT_EQ (out, effects[1]->getRenderCache());
    EXPECT_TRUE (effects[1]->lastContext.hiRes);

    // Preview passes keep every cache; so does a full-resolution pass whose upper layer is hidden.
    manager.setHiRes (false);
    manager.renderLayers (nullptr, false, false);
    EXPECT_NE (effects[0]->getRenderCache(), nullptr);
    manager.setHiRes (true);
    effects[1]->setVisible (false);
    manager.renderLayers (nullptr, false, false);
    EXPECT_NE (effects[0]->getRenderCache(), nullptr);
}

TEST_F (Stack, FullResolutionPassOverTwoLayersKeepsTheEffectCache)
{
    build (1);
    manager.setHiRes (true);
    manager.renderLayers (nullptr, false, false);
    EXPECT_NE (effects[0]->getRenderCache(), nullptr);
}

TEST_F (Stack, TakingTheOutputHandsOverTheTopCache)
{
    build (1);
    std::unique_ptr<SxImageRgbaBytes> taken (manager.renderLayers (nullptr, false, true));
    ASSERT_NE (taken, nullptr);
    EXPECT_EQ (effects[0]->getRenderCache(), nullptr);
    EXPECT_EQ (taken->width, 40);

    manager.renderLayers (nullptr, false, false);
    EXPECT_EQ (effects[0]->renders, 2); // without its cache the layer renders again
}

TEST_F (Stack, InvalidationFollowsDependence)
{
    PhotoTestLayer* photo = build (2);
    manager.renderLayers (nullptr, false, false);
    photo->invalidate (false);

    effects[1]->setDependsOnBelow (false);
    manager.invalidateFrom (effects[0], false);
    EXPECT_TRUE (effects[0]->isDirty());
    EXPECT_FALSE (effects[1]->isDirty());
    EXPECT_FALSE (photo->isDirty());
    EXPECT_TRUE (callback.renderRequests.empty());

    effects[1]->setDependsOnBelow (true);
    manager.invalidateFrom (effects[0], true);
    EXPECT_TRUE (effects[1]->isDirty());
    ASSERT_EQ (callback.renderRequests.size(), 1u);
    EXPECT_EQ (callback.renderRequests[0], std::make_pair (true, false));

    manager.renderLayers (nullptr, false, false);
    EXPECT_FALSE (manager.invalidateAbove (effects[1], false)); // top layer: nothing above
    effects[1]->setDependsOnBelow (false);
    EXPECT_FALSE (manager.invalidateAbove (effects[0], false));
    effects[1]->markDirty();
    EXPECT_TRUE (manager.invalidateAbove (effects[0], false));

    // A layer notifying a change with an area invalidates without a render request, then asks
    // for that area.
    const SxBounds area (1, 1, 2, 2);
    effects[0]->notifyChanged (&area);
    ASSERT_EQ (callback.renderRequests.size(), 2u);
    EXPECT_EQ (callback.renderRequests[1], std::make_pair (true, true));
}

TEST_F (Stack, AddingRemovingAndReplacingLayers)
{
    build (2);
    CountingLayer* a = effects[0];
    CountingLayer* b = effects[1];

    auto* added = new CountingLayer();
    manager.addLayer (added); // nothing selected: on top
    EXPECT_EQ (manager.findLayer (added), 3);
    manager.detachLayer (added);

    manager.selectLayer (a, true);
    EXPECT_EQ (callback.selectionChanges, 1);
    EXPECT_EQ (manager.getSelectedIndex(), 1);
    manager.addLayer (added); // above the selection
    EXPECT_EQ (manager.findLayer (added), 2);
    EXPECT_EQ (added->getManager(), &manager);

    // A selected sub-layer places the new layer above its parent.
    auto* sub = new CountingLayer();
    sub->setParent (b);
    b->addSubLayer (sub);
    manager.selectLayer (sub, true);
    EXPECT_EQ (manager.getSelectedLayer(), sub);
    EXPECT_EQ (manager.getSelectedIndex(), 0); // no top-level layer is selected
    auto* above = new CountingLayer();
    manager.addLayer (above);
    EXPECT_EQ (manager.findLayer (above), 4);

    manager.removeLayer (added);
    EXPECT_EQ (manager.getLayerCount(), 4);
    manager.removeLayer (above);

    // [photo, A, B]: replacing the first effect layer gives [photo, B, new].
    manager.renderLayers (nullptr, false, false);
    auto* replacement = new CountingLayer();
    replacement->invalidate (false);
    manager.replaceFirstEffectLayer (replacement, true);
    ASSERT_EQ (manager.getLayerCount(), 3);
    EXPECT_EQ (manager.getLayer (1), b);
    EXPECT_EQ (manager.getLayer (2), replacement);
    EXPECT_TRUE (replacement->isDirty());
    EXPECT_TRUE (b->isDirty()); // it depended on the removed layer

    manager.removeLayers (false, true);
    EXPECT_EQ (manager.getLayerCount(), 1);
    EXPECT_EQ (manager.getFirstEffectLayer(), nullptr);
}

TEST_F (Stack, PinnedLayerMovesToIndexOne)
{
    build (2);
    struct Pinned : CountingLayer
    {
        bool isPinned() const override { return true; }
    };
    auto* pinned = new Pinned();
    manager.appendLayer (pinned);
    EXPECT_EQ (manager.getPinnedLayer(), pinned);
    manager.movePinnedLayerToIndexOne();
    EXPECT_EQ (manager.getLayer (1), pinned);
    EXPECT_EQ (manager.getLayer (2), effects[0]);
}

TEST (LayerRegistry, CreatesByExactClassName)
{
    registerLayerPrototype (new CountingLayer ("ChalkboardEffect"));
    registerSubLayerPrototype (new CountingLayer ("SubOnly"));

    std::unique_ptr<Layer> made (createLayerByClassName ("ChalkboardEffect"));
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->getClassName(), "ChalkboardEffect");
    EXPECT_TRUE (made->isDirty());

    std::unique_ptr<Layer> sub (createLayerByClassName ("SubOnly"));
    EXPECT_NE (sub, nullptr);
    EXPECT_EQ (createLayerByClassName ("chalkboardeffect"), nullptr);
    EXPECT_EQ (createLayerByClassName ("Unknown"), nullptr);
    clearLayerPrototypes();
    EXPECT_EQ (createLayerByClassName ("ChalkboardEffect"), nullptr);
}

TEST (LayerManagerThreads, StructuralChangesWaitForARunningPass)
{
    // A preview pass on a render thread is inside layer A's render when the message thread
    // changes the stack or frees what the pass reads. The change must wait for the pass: no layer
    // may be destroyed, and no cache freed, while it is being rendered.
    struct Operation
    {
        const char* what;
        std::function<void (LayerManager&, CountingLayer&)> run;
    };
    const Operation operations[] = {
        {"remove the layers above the photo",
         [] (LayerManager& m, CountingLayer&) { m.removeLayers (false, true); }},
        {"replace the first effect layer",
         [] (LayerManager& m, CountingLayer&) { m.replaceFirstEffectLayer (new CountingLayer(), true); }},
        {"load a stored stack", [] (LayerManager& m, CountingLayer&)
         { m.loadFromPropertySet (SxPropertySet(), nullptr, {}, false); }},
        {"free the layer's buffers", [] (LayerManager&, CountingLayer& a) { a.freeBuffers(); }},
        {"reload the layer's settings",
         [] (LayerManager&, CountingLayer& a) { a.loadSettings (SxPropertySet(), {}); }},
    };
    for (const auto& op : operations)
    {
        // Declared before the manager: the layer it still holds at the end reads them as it goes.
        std::atomic<bool> rendering{false};
        std::atomic<bool> destroyedWhileRendering{false};
        LayerManager manager;
        manager.appendLayer (new PhotoTestLayer (16, 16));
        auto* a = new CountingLayer();
        manager.appendLayer (a);

        std::promise<void> started, release;
        auto releaseFuture = release.get_future().share();
        bool cacheSurvived = false;
        a->duringRender = [&]
        {
            rendering = true;
            started.set_value();
            releaseFuture.wait();
            cacheSurvived = a->getRenderCache() != nullptr;
            rendering = false;
        };
        a->onDestroy = [&] { destroyedWhileRendering = destroyedWhileRendering || rendering.load(); };

        std::thread renderThread ([&] { manager.renderLayers (nullptr, false, false); });
        started.get_future().wait();
        EXPECT_TRUE (manager.isRenderPassRunning());

        auto change = std::async (std::launch::async, [&] { op.run (manager, *a); });
        EXPECT_EQ (change.wait_for (std::chrono::milliseconds (50)), std::future_status::timeout) << op.what;
        release.set_value();
        change.get();
        renderThread.join();

        EXPECT_FALSE (destroyedWhileRendering) << op.what;
        EXPECT_TRUE (cacheSurvived) << op.what;
        EXPECT_FALSE (manager.isRenderPassRunning());
    }
}
