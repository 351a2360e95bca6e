// Mask builds run side by side on the kernels' worker threads: what they hold while they run is
// counted against the objects' budget together (room for as many as run at once is set aside
// before their masks are counted; a build that does not fit waits, or runs alone), and one that
// runs out of memory on a worker ends neither the program nor the other builds: the pass is told,
// and the object is drawn once a pass can build it.
#include "BoardRenderFixtures.h"
#include "effects/chalkboard/ObjectImageBudget.h"
#include "imaging/kernels/ParallelFor.h"
#include "support/WaitUntil.h"

#include "imaging/SxRemakeablePicture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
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

// The render scale of the tests' 400 x 300 board.
constexpr float boardScale = 400.0f / 1024.0f;

// The board stage's mask builds as the effect's build hook sees them: how many ran at once, the
// most the builds in flight held together (maskBuildScratchBytes) and the masks they made
// (maskBytesFor), at the board's render scale. With waitsForSecond, the first build waits for a
// second to start beside it (the hang limit at most).
class BuildWatch
{
public:
    BuildWatch (ChalkboardEffect& effect, bool waitsForSecond)
    {
        effect.setMaskBuildHookForTests (
            [this, waitsForSecond] (const SxChalkboardFunItem& item, bool starting)
            {
                {
                    const std::lock_guard<std::mutex> g (lock);
                    if (starting)
                    {
                        held[&item] = item.maskBuildScratchBytes (boardScale);
                        inFlight += held[&item];
                        mostInFlight = std::max (mostInFlight, inFlight);
                        masks += item.maskBytesFor (boardScale);
                        ++started;
                    }
                    else
                    {
                        inFlight -= held[&item];
                    }
                    running += starting ? 1 : -1;
                    most = std::max (most, running);
                }
                if (waitsForSecond && starting)
                    buildWaitsUntil (
                        [this]
                        {
                            const std::lock_guard<std::mutex> g (lock);
                            return started >= 2;
                        });
            });
    }

    std::mutex lock;
    int running = 0, most = 0, started = 0;
    size_t inFlight = 0, mostInFlight = 0, masks = 0;
    std::map<const SxChalkboardFunItem*, size_t> held;
};

struct SideBySide : BoardRenders
{
    SideBySide() { pack.parallel = true; }

    // Enough clip-art objects in a grid, each built on its own, to keep every thread of the pool
    // building. With largePictures, each picture is eight times as large, and held as a stored
    // picture is (SxRemakeablePicture, without its pixels): its build decodes it and lets it go.
    void placeMany (ChalkboardEffect& effect, bool largePictures = false)
    {
        setUpEffect (effect);
        effect.deleteAllItems();
        const int count = std::clamp (4 * sx::parallelThreadCount(), 16, 48);
        for (int i = 0; i < count; ++i)
        {
            auto* item = new SxChalkboardFunItem();
            if (largePictures)
            {
                auto* picture = SxRemakeablePicture::make ([i] { return drawingPicture (480 + i, 360 + i); });
                picture->letGoOfPixels();
                item->picture.reset (picture);
            }
            else
            {
                item->picture.reset (drawingPicture (60 + i, 45 + i));
            }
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

// Masks that fill most of the budget, with room beside them for as many builds as run at once
// (their working planes and the pictures they decode, let go after each build): every build runs
// in the board stage, side by side, and what the builds in flight hold stays within what the masks
// leave. (Counting each build's picture as held until the render was over left them room for one
// build at a time, and put some off.)
TEST_F (SideBySide, BuildsRunSideBySideOnABoardWhoseMasksFillMostOfTheBudget)
{
    const int threads = sx::parallelThreadCount();
    if (threads < 2)
        GTEST_SKIP() << "one thread: no builds side by side";
    ChalkboardEffect effect;
    placeMany (effect, true);
    size_t masks = 0;
    std::vector<size_t> working;
    for (auto* item : effect.getItems())
    {
        const auto& chalkItem = dynamic_cast<const SxChalkboardFunItem&> (*item);
        masks += chalkItem.maskBytesFor (boardScale);
        working.push_back (chalkItem.maskBuildScratchBytes (boardScale));
    }
    std::sort (working.begin(), working.end(), std::greater<>());
    size_t room = 0;
    for (int i = 0; i < threads; ++i)
        room += working[static_cast<size_t> (i)];
    effect.setObjectImageBudget (masks + room);
    BuildWatch watch (effect, true);
    renderPreview (effect);
    EXPECT_EQ (watch.started, static_cast<int> (effect.getItems().size())) << "no build put off";
    EXPECT_GE (watch.most, 2);
    EXPECT_LE (watch.masks + watch.mostInFlight, masks + room);
    for (auto* item : effect.getItems())
        EXPECT_NE (dynamic_cast<SxChalkboardFunItem&> (*item).chalkMask, nullptr);
}

// Room for the builds that run at once is set aside before their masks are counted: with room in
// the budget for the masks and one build's working planes only, the objects whose masks do not
// fit beside that room have their builds put off to the pass that draws them, and the others are
// built side by side, as with room for all. Either way what the builds hold stays within the
// budget, every object gets its masks and the board is drawn the same.
TEST_F (SideBySide, BuildsSideBySideHoldTheirWorkingPlanesWithinTheBudget)
{
    if (sx::parallelThreadCount() < 2)
        GTEST_SKIP() << "one thread: no builds side by side";
    std::vector<uint64_t> drawn;
    for (const bool room : {true, false})
    {
        SCOPED_TRACE (room ? "room for all" : "room for the masks and one build's planes");
        ChalkboardEffect effect;
        placeMany (effect);
        size_t made = 0, working = 0;
        for (auto* item : effect.getItems())
        {
            const auto& chalkItem = dynamic_cast<const SxChalkboardFunItem&> (*item);
            made += chalkItem.maskBytesFor (boardScale);
            working = std::max (working, chalkItem.maskBuildScratchBytes (boardScale));
        }
        const size_t budget = room ? kObjectImageBudgetBytes : made + working + working / 2;
        effect.setObjectImageBudget (budget);
        BuildWatch watch (effect, true);
        drawn.push_back (renderPreview (effect));
        EXPECT_GE (watch.most, 2);
        EXPECT_LE (watch.masks + watch.mostInFlight, budget);
        if (room)
        {
            EXPECT_EQ (watch.started, static_cast<int> (effect.getItems().size()));
        }
        else
        {
            EXPECT_LT (watch.started, static_cast<int> (effect.getItems().size())) << "some put off";
        }
        for (auto* item : effect.getItems())
            EXPECT_NE (dynamic_cast<SxChalkboardFunItem&> (*item).chalkMask, nullptr);
    }
    EXPECT_EQ (drawn[1], drawn[0]);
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
