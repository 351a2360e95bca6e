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
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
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

    // A stack of the photo and an effect of many objects, in manager; the effect.
    ChalkboardEffect& stackOfMany (LayerManager& manager)
    {
        manager.setCallback (&scale);
        auto* photo = new WorkingImageLayer();
        photo->image = photos.working.get();
        auto* effect = new ChalkboardEffect();
        manager.appendLayer (photo);
        manager.appendLayer (effect);
        placeMany (*effect);
        return *effect;
    }

    // A budget for the effect's objects that holds their masks and the working planes of one build
    // beside them: with room set aside for the builds that run at once, some builds are put off.
    static size_t roomForOneBuild (ChalkboardEffect& effect)
    {
        size_t made = 0, working = 0;
        for (auto* item : effect.getItems())
        {
            const auto& chalkItem = dynamic_cast<const SxChalkboardFunItem&> (*item);
            made += chalkItem.maskBytesFor (boardScale);
            working = std::max (working, chalkItem.maskBuildScratchBytes (boardScale));
        }
        return made + working + working / 2;
    }

    // After a pass in which the build of left failed: it has no masks and they are dirty, and every
    // other object whose build started was built (those put off to the pass's batches are drawn by
    // a pass that gets that far). The next pass builds it, and draws the board a pass that never
    // failed draws.
    void expectLeftOutThenDrawn (LayerManager& manager, ChalkboardEffect& effect,
                                 const SxChalkboardFunItem& left,
                                 const std::set<const SxChalkboardFunItem*>& started)
    {
        EXPECT_EQ (left.chalkMask, nullptr);
        EXPECT_TRUE (left.maskDirty);
        EXPECT_GE (started.size(), 2u);
        for (const auto* item : started)
            if (item != &left)
            {
                EXPECT_NE (item->chalkMask, nullptr);
            }
        effect.setMaskBuildHookForTests ({});
        effect.invalidate (true);
        SxImageRgbaBytes* again = manager.renderLayers (nullptr, false, false);
        ASSERT_NE (again, nullptr);
        EXPECT_TRUE (manager.takePassFailure().isEmpty());
        EXPECT_NE (left.chalkMask, nullptr);
        ChalkboardEffect never;
        placeMany (never);
        EXPECT_EQ (hashOf (*again), renderPreview (never));
    }

    BoardScale scale;
};

// The first build to start on a worker fails with what fail throws (the pass's own thread waits
// until a worker builds, so that the failure is there); with anyThread, the first build to start,
// wherever it runs.
struct OneBuildFails
{
    std::atomic<std::thread::id> passThread;
    std::atomic<bool> onWorker{false}, thrown{false};
    std::atomic<const SxChalkboardFunItem*> failed{nullptr};
    std::mutex lock;
    std::set<const SxChalkboardFunItem*> started;

    void install (ChalkboardEffect& effect, bool anyThread, std::function<void()> fail)
    {
        effect.setMaskBuildHookForTests (
            [this, anyThread, fail] (const SxChalkboardFunItem& item, bool starting)
            {
                if (!starting)
                    return;
                {
                    const std::lock_guard<std::mutex> g (lock);
                    started.insert (&item);
                }
                if (!anyThread && std::this_thread::get_id() == passThread.load())
                {
                    buildWaitsUntil ([&] { return onWorker.load(); });
                    return;
                }
                onWorker = true;
                if (!thrown.exchange (true))
                {
                    failed = &item;
                    fail();
                }
            });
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
    ChalkboardEffect& effect = stackOfMany (manager);
    OneBuildFails builds;
    builds.passThread = std::this_thread::get_id();
    builds.install (effect, false, [] { throw std::bad_alloc(); });
    ASSERT_NE (manager.renderLayers (nullptr, false, false), nullptr);
    ASSERT_NE (builds.failed.load(), nullptr);
    EXPECT_TRUE (manager.takePassFailure().told.contains ("not enough memory"));
    // Memory again: the next pass builds it.
    expectLeftOutThenDrawn (manager, effect, *builds.failed.load(), builds.started);
}

// A build that fails with an error other than running out of memory (here a thread that cannot be
// made), on a board whose budget puts some builds off, or on a worker, gives its room back: the other builds
// finish, the pass returns and tells the failure, the render lock is free, and the next pass draws the board
// a pass that never failed draws.
TEST_F (SideBySide, AMaskBuildThatFailsOtherwiseGivesItsRoomBackAndFailsThePass)
{
    if (sx::parallelThreadCount() < 2)
        GTEST_SKIP() << "one thread: no builds side by side";
    for (const bool roomForOne : {true, false})
    {
        SCOPED_TRACE (roomForOne ? "room for the masks and one build's planes"
                                 : "room for all, failing on a worker");
        LayerManager manager;
        ChalkboardEffect& effect = stackOfMany (manager);
        if (roomForOne)
            effect.setObjectImageBudget (roomForOneBuild (effect));
        OneBuildFails builds;
        builds.install (
            effect, roomForOne,
            []
            { throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again)); });
        // The pass runs on a thread of its own: one that has not returned by the hang limit waits
        // for room that is never given back, and the program cannot go on past it.
        auto pass = std::async (std::launch::async,
                                [&]
                                {
                                    builds.passThread = std::this_thread::get_id();
                                    return manager.renderLayers (nullptr, false, false);
                                });
        if (pass.wait_for (std::chrono::milliseconds (sxtest::scaledTimeout (sxtest::hangLimitMs))) !=
            std::future_status::ready)
        {
            ADD_FAILURE() << "the pass still waits for its builds";
            std::fflush (nullptr);
            std::abort();
        }
        EXPECT_EQ (pass.get(), nullptr);
        const juce::String told = manager.takePassFailure().told;
        EXPECT_TRUE (told.contains ("could not be rendered")) << told;
        EXPECT_TRUE (told.contains ("Resource temporarily unavailable")) << told;
        EXPECT_TRUE (
            std::async (std::launch::async, [&] { return manager.lockAgainstRendering().owns_lock(); })
                .get());
        ASSERT_NE (builds.failed.load(), nullptr);
        expectLeftOutThenDrawn (manager, effect, *builds.failed.load(), builds.started);
    }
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
        const size_t budget = room ? kObjectImageBudgetBytes : roomForOneBuild (effect);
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
