// Mask builds run side by side on the kernels' worker threads: what they hold while they run is
// counted against the objects' budget together (a build that does not fit waits, or runs alone),
// and one that runs out of memory on a worker ends neither the program nor the other builds: the
// pass is told, and the object is drawn once a pass can build it.
#include "BoardRenderFixtures.h"
#include "effects/chalkboard/ObjectImageBudget.h"
#include "imaging/kernels/ParallelFor.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

namespace
{
// Waits on the calling thread, a build's, until the condition holds (the hang limit at most),
// running nothing else meanwhile.
bool buildWaitsUntil (const std::function<bool()>& condition)
{
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds (sxtest::scaledTimeout (sxtest::hangLimitMs));
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

struct SideBySide : BoardRenders
{
    SideBySide() { pack.parallel = true; }

    // Enough clip-art objects in a grid, each built on its own, to keep every thread of the pool
    // building.
    void placeMany (ChalkboardEffect& effect)
    {
        setUpEffect (effect);
        effect.deleteAllItems();
        const int count = std::clamp (4 * sx::parallelThreadCount(), 16, 48);
        for (int i = 0; i < count; ++i)
        {
            auto* item = new SxChalkboardFunItem();
            item->picture.reset (drawingPicture (60 + i, 45 + i));
            item->delegate = &board;
            item->scale = {70.0f, 52.0f};
            item->center = {40.0f + 45.0f * static_cast<float> (i % 8),
                            30.0f + 40.0f * static_cast<float> (i / 8)};
            item->orientation = 0.05 * (i % 7);
            item->shadingTextureFileName = i % 2 == 0 ? "tooth" : "grain";
            item->chalkColor = sxPackColor (250, 200, 160, 255);
            item->chalkColorStrength = 0.5f;
            item->textureOffset = {13.0f * static_cast<float> (i), 7.0f};
            item->textureRotation = 0.785398f;
            effect.addItem (item);
            item->refresh();
        }
    }
};
} // namespace

// A build that runs out of memory on a worker: the other builds finish, the pass draws the board
// without that object and says so, and the next pass draws the board a pass that never failed
// draws.
TEST_F (SideBySide, AMaskBuildThatRunsOutOfMemoryOnAWorkerLeavesItsObjectOutAndIsTold)
{
    if (sx::parallelThreadCount() < 2)
        GTEST_SKIP() << "one thread: no builds side by side";
    LayerManager manager;
    BoardScale scale;
    manager.setCallback (&scale);
    auto* photo = new WorkingImageLayer();
    photo->image = photos.working.get();
    auto* effect = new ChalkboardEffect();
    manager.appendLayer (photo);
    manager.appendLayer (effect);
    placeMany (*effect);

    const auto passThread = std::this_thread::get_id();
    std::atomic<bool> onWorker{false}, thrown{false};
    std::atomic<const SxChalkboardFunItem*> failed{nullptr};
    effect->setMaskBuildHookForTests (
        [&] (const SxChalkboardFunItem& item, bool starting)
        {
            if (!starting)
                return;
            if (std::this_thread::get_id() == passThread)
            {
                // The pass's own thread waits until a worker builds, so that the failure is there.
                buildWaitsUntil ([&] { return onWorker.load(); });
                return;
            }
            onWorker = true;
            if (!thrown.exchange (true))
            {
                failed = &item;
                throw std::bad_alloc();
            }
        });
    ASSERT_NE (manager.renderLayers (nullptr, false, false), nullptr);
    ASSERT_NE (failed.load(), nullptr);
    EXPECT_TRUE (manager.takePassFailure().contains ("not enough memory"));
    const auto& left = *failed.load();
    EXPECT_EQ (left.chalkMask, nullptr);
    EXPECT_TRUE (left.maskDirty);
    for (auto* item : effect->getItems())
        if (item != &left)
        {
            EXPECT_NE (dynamic_cast<SxChalkboardFunItem&> (*item).chalkMask, nullptr);
        }

    // Memory again: the next pass builds it, and the board is the one a pass that never failed draws.
    effect->setMaskBuildHookForTests ({});
    effect->invalidate (true);
    SxImageRgbaBytes* again = manager.renderLayers (nullptr, false, false);
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (manager.takePassFailure().isEmpty());
    EXPECT_NE (left.chalkMask, nullptr);
    ChalkboardEffect never;
    placeMany (never);
    EXPECT_EQ (hashOf (*again), renderPreview (never));
}

// With the budget full but for one build's working planes, builds run one at a time; with room,
// side by side. Either way every object gets its masks.
TEST_F (SideBySide, BuildsSideBySideHoldTheirWorkingPlanesWithinTheBudget)
{
    if (sx::parallelThreadCount() < 2)
        GTEST_SKIP() << "one thread: no builds side by side";
    for (const bool room : {false, true})
    {
        SCOPED_TRACE (room ? "room for all" : "room for one build's planes");
        ChalkboardEffect effect;
        placeMany (effect);
        const float s = 400.0f / 1024.0f;
        size_t made = 0, working = 0;
        for (auto* item : effect.getItems())
        {
            const auto& chalkItem = dynamic_cast<const SxChalkboardFunItem&> (*item);
            made += chalkItem.maskBytesFor (s);
            working = std::max (working, chalkItem.maskBuildScratchBytes (s));
        }
        effect.setObjectImageBudget (room ? kObjectImageBudgetBytes : made + working + working / 2);
        std::mutex lock;
        int running = 0, most = 0, started = 0;
        effect.setMaskBuildHookForTests (
            [&] (const SxChalkboardFunItem&, bool starting)
            {
                {
                    const std::lock_guard<std::mutex> g (lock);
                    running += starting ? 1 : -1;
                    most = std::max (most, running);
                    started += starting ? 1 : 0;
                }
                // With room, the first build waits for a second to start beside it.
                if (room && starting)
                    buildWaitsUntil (
                        [&]
                        {
                            const std::lock_guard<std::mutex> g (lock);
                            return started >= 2;
                        });
            });
        renderPreview (effect);
        EXPECT_EQ (started, static_cast<int> (effect.getItems().size()));
        if (room)
            EXPECT_GE (most, 2);
        else
            EXPECT_EQ (most, 1);
        for (auto* item : effect.getItems())
            EXPECT_NE (dynamic_cast<SxChalkboardFunItem&> (*item).chalkMask, nullptr);
    }
}

// Entering waits while what is in flight and the new bytes pass the room; nothing in flight lets
// any build in alone.
TEST (MaskBuildsInFlight, HoldsWithinItsRoomOrOneAlone)
{
    MaskBuildsInFlight inFlight (100);
    inFlight.enter (500); // alone, though larger than the room
    std::atomic<bool> entered{false};
    std::thread second (
        [&]
        {
            inFlight.enter (10);
            entered = true;
            inFlight.leave (10);
        });
    EXPECT_FALSE (sxtest::waitUntil ([&] { return entered.load(); }, 200)) << "waits while the room is taken";
    inFlight.leave (500);
    EXPECT_TRUE (sxtest::waitUntil ([&] { return entered.load(); }));
    second.join();
    inFlight.enter (60);
    inFlight.enter (40); // fits beside
    inFlight.leave (60);
    inFlight.leave (40);
    EXPECT_EQ (inFlight.peak(), 500u);
}
