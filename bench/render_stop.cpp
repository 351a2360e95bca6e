// How soon a preview render gives way to the person's input. A render pass over a board of 500
// placed objects made through the program's own roads (bench/BoardProjects.h: library clip art,
// text bubbles, copies of the photo object the size of the board, and the mix of a board made by
// hand), as the board's first render after it opened (every object's masks to build), runs on a
// thread of its own and is asked to stop at one of ten moments spread over its length; the wait
// from the request to the pass's return is what a click or a key waits before the window answers
// it (the frame then shows nothing of the pass). Every moment starts from the board just opened.
// The placed-object pass and the kernels use two threads, as on a machine of two cores (run the
// benchmark under `taskset -c 0,1` to hold the whole process to two).
//
// Counters: wait_max_ms and wait_mean_ms, the waits of the ten stops; pass_ms, the pass never
// stopped; mask_ms, the longest mask build of one object among the first ten (the longest step
// between two checkpoints of the board stage).
#include "BoardProjects.h"
#include "DataRoots.h"

#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "frame/StaticImageLayer.h"
#include "imaging/kernels/ParallelFor.h"
#include "model/LayerManager.h"
#include "model/SubLayerStorage.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

double msBetween (Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli> (to - from).count();
}

// The board of that name made through the program's roads (in the program's folders of roots), as
// a stack stores it; empty for a name no board has.
SxPropertySet storedBoard (const juce::String& name, const DataRoots& roots)
{
    const auto recipe = sxbench::namedBoard (name);
    if (!recipe.has_value())
        return {};
    sxbench::BoardMaker maker (roots.root.getFile().getChildFile ("photo.jpg"));
    maker.make (*recipe);
    return maker.storedStack();
}

// The photo stack of a board just opened: its photo layer over the working image and the effect
// with the board's objects, none of their masks built.
struct OpenedBoard
{
    sxbench::BoardDocument document;
    LayerManager manager;
    ChalkboardEffect* effect = new ChalkboardEffect(); // the manager's

    explicit OpenedBoard (const SxPropertySet& stack)
    {
        manager.setCallback (&document);
        auto* photo = new StaticImageLayer();
        photo->setImage (document.working.get());
        manager.appendLayer (photo);
        effect->setCallback (&document);
        manager.appendLayer (effect);
        effect->setSourceImage (document.working.get(), false);
        SxPropertySet settings;
        if (readSettingsFromText (stack, "EffectDictionary1", settings))
            effect->loadSettings (settings, {});
        effect->setItemRenderThreads (2);
    }
};

// The pass over a board just opened, asked to stop after afterMs (never when negative); the wait
// from the request to its return, or how long it ran when it was not stopped.
double passStoppedAfter (const SxPropertySet& stack, double afterMs)
{
    OpenedBoard board (stack);
    RenderPassStop stop;
    std::atomic<bool> returned{false};
    Clock::time_point returnedAt;
    const auto start = Clock::now();
    std::thread pass (
        [&]
        {
            board.manager.renderLayers (nullptr, false, false, &stop);
            returnedAt = Clock::now();
            returned = true;
        });
    if (afterMs < 0.0)
    {
        pass.join();
        return msBetween (start, returnedAt);
    }
    while (!returned && msBetween (start, Clock::now()) < afterMs)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    const auto requestedAt = Clock::now();
    stop.request();
    pass.join();
    return std::max (0.0, msBetween (requestedAt, returnedAt));
}

// The longest mask build among the board's first ten objects.
double longestMaskBuild (const SxPropertySet& stack)
{
    OpenedBoard board (stack);
    const auto& items = board.effect->getItems();
    double longest = 0;
    for (size_t i = 0; i < std::min<size_t> (items.size(), 10); ++i)
        if (auto* item = dynamic_cast<SxChalkboardFunItem*> (items[i]))
        {
            const auto start = Clock::now();
            item->renderMask (board.document.getPreviewScale());
            longest = std::max (longest, msBetween (start, Clock::now()));
        }
    return longest;
}

void stopWait (benchmark::State& state, const char* kind)
{
    juce::ScopedJuceInitialiser_GUI framework;
    DataRoots roots;
    SxPropertySet stack = storedBoard (juce::String (kind) + "-" + juce::String (state.range (0)), roots);
    if (stack.getAllProperties().size() == 0)
    {
        state.SkipWithError ("the board could not be made");
        return;
    }
    sx::setParallelThreadLimit (2);
    constexpr int moments = 10;
    double passMs = 0, maxWait = 0, sumWait = 0;
    for (auto _ : state)
    {
        passMs = passStoppedAfter (stack, -1.0);
        maxWait = sumWait = 0;
        for (int k = 0; k < moments; ++k)
        {
            const double wait = passStoppedAfter (stack, passMs * (k + 0.5) / moments);
            maxWait = std::max (maxWait, wait);
            sumWait += wait;
        }
        state.SetIterationTime (maxWait / 1000.0);
    }
    state.counters["wait_max_ms"] = maxWait;
    state.counters["wait_mean_ms"] = sumWait / moments;
    state.counters["pass_ms"] = passMs;
    state.counters["mask_ms"] = longestMaskBuild (stack);
    sx::setParallelThreadLimit (0);
}

void boardOf500 (benchmark::internal::Benchmark* b)
{
    b->ArgName ("objects")->Arg (500)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
}

void BM_StopWaitOnClipArt (benchmark::State& state)
{
    stopWait (state, "clip-art");
}
void BM_StopWaitOnBubbles (benchmark::State& state)
{
    stopWait (state, "bubble");
}
void BM_StopWaitOnPhotoObjects (benchmark::State& state)
{
    stopWait (state, "photo");
}
void BM_StopWaitOnABoardMadeByHand (benchmark::State& state)
{
    stopWait (state, "by-hand");
}
} // namespace

BENCHMARK (BM_StopWaitOnClipArt)->Apply (boardOf500);
BENCHMARK (BM_StopWaitOnBubbles)->Apply (boardOf500);
BENCHMARK (BM_StopWaitOnPhotoObjects)->Apply (boardOf500);
BENCHMARK (BM_StopWaitOnABoardMadeByHand)->Apply (boardOf500);
