// Opening a project of a board with 10 and 500 placed objects of each kind, made through the
// program's own roads (bench/BoardProjects.h: library clip art, images from a file, text bubbles
// and copies of the photo object, each painted and erased a little), through the road a project
// takes: on a thread of its own, as the project's reading thread, the file read and checked and
// the board's settings parsed, its objects' pictures decoded ahead and checked; then on this
// thread, which stands for the message thread, the working image and the stack made for its photo
// (the effect given the photo, as a new photo gives it), the board's settings read into the effect,
// the undo snapshot pushed; the first render on a thread of its own, and the completion pass on
// this thread. Every run opens the file anew.
//
// Counters, per object of the board: ms_per_obj the whole road until the first render is complete
// (the benchmark's time, per object), main_ms_per_obj this thread's processor time (what the
// message thread spends, the read aside), read_cpu the processor time of the read (the reading
// thread's and that of the workers it checks the pictures on), read, load, undo, render and finish
// the wall time of each step, and peak_MB_per_obj the process's peak resident memory during the
// road above what it held before. masks_on_main counts the objects' masks built on this thread (0
// when the render thread builds them all). The cost per object should not grow with the number of
// objects: compare the 500-object rows with the 10-object rows (the 10-object rows also carry the
// photo's fixed cost).
//
// BM_FirstRenderOfABusyBoard opens the board of 500 objects made by hand (by-hand-500: 419 text
// bubbles, 80 library objects and the photo object) the same way and times its first render, whose
// board stage builds every object's masks, side by side on the kernels' workers. Counters:
// render_s its wall time; cores_busy the process's processor time during it over that time (the
// cores the render keeps busy; a busy machine lowers it); builds_at_once the mask builds in flight
// on average over the span of the builds (from the first one's start to the last one's end;
// counted whether or not the machine runs them, so a busy machine does not lower it), most_at_once
// the most at once, builds_s that span; made_in_pass the objects whose masks the placed-object pass
// made (their builds put off, or their masks let go); threads the threads the builds may use; room_for the
// builds whose working planes fit beside the board's masks within the objects' budget
// (kObjectImageBudgetBytes), at most threads. It fails (the error names the figures) when the builds ran
// fewer than half of room_for at once on average: one at a time on a board with room for more.
//
// Needs the application's resource pack; the projects are written once per run into a temporary
// folder. SX_BOARD_OPEN_REPEATS sets the runs of each case (default 3; read the "min" rows: the
// machine may be busy).
#include "BoardProjects.h"
#include "DataRoots.h"
#include "ProcessMemory.h"
#include "StepClocks.h"

#include "effects/chalkboard/ObjectImageBudget.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "frame/StaticImageLayer.h"
#include "frame/SxUndo.h"
#include "frame/UndoSnapshots.h"
#include "imaging/kernels/ParallelFor.h"
#include "model/SubLayerStorage.h"
#include "model/LayerManager.h"
#include "model/PictureFit.h"
#include "platform/FreedMemory.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
using sxbench::Clock;
using sxbench::processCpuSeconds;
using sxbench::secondsSince;
using sxbench::threadCpuSeconds;

// The program's folders and the projects, for the whole run.
struct Workspace
{
    DataRoots roots;

    // The project of the named board (bench/BoardProjects.h), written on first use.
    juce::File project (const juce::String& name)
    {
        const auto file = roots.root.getFile().getChildFile (name + ".jhp");
        juce::String error;
        const auto recipe = sxbench::namedBoard (name);
        if (!file.existsAsFile() &&
            (!recipe.has_value() || !sxbench::writeBoardProject (file, *recipe, error)))
            return {};
        return file;
    }
};

Workspace& workspace()
{
    static Workspace made;
    return made;
}

// The main component's part of the stack's callbacks: the photo and the render scale.
struct Document : LayerCallback, LayerManagerCallback
{
    SxImageRef<SxImageRgbaBytes> original, working;
    SxImageRgbaBytes* getWorkingImage() override { return working.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return original.get(); }
    float getPreviewScale() override
    {
        return working ? static_cast<float> (std::max (working->width, working->height)) / 1024.0f : 1.0f;
    }
};

struct Steps
{
    double read = 0, load = 0, undo = 0, render = 0, finish = 0, mainCpu = 0, readCpu = 0, renderCpu = 0;
    int masksOnMain = 0, madeInPass = 0;
};

// One opening of the project; false when the file does not open. beforeRender, when given, is
// called with the board once it is read into the effect, before the first render.
bool openProject (const juce::File& file, Steps& steps,
                  const std::function<void (ChalkboardEffect&)>& beforeRender = {})
{
    // As the program's layer prototype readies a board's settings on the reading thread.
    static const ChalkboardEffect prototype;
    auto start = Clock::now();
    std::optional<sx::project::ProjectDocument> project;
    SxPropertySet settings;
    bool boardRead = false;
    std::thread reading (
        [&]
        {
            const double before = processCpuSeconds();
            juce::String error;
            project = sx::project::readProjectFile (file, error);
            if (project.has_value() && readSettingsFromText (project->body, "EffectDictionary1", settings))
            {
                prototype.prepareStoredSettings (settings);
                boardRead = true;
            }
            steps.readCpu = processCpuSeconds() - before;
        });
    reading.join();
    if (!project.has_value())
        return false;
    steps.read = secondsSince (start);

    const double cpuBefore = threadCpuSeconds();
    start = Clock::now();
    Document document;
    document.original = project->photo;
    const PictureSize size = fitPictureIntoBox (document.original->width, document.original->height, 1200);
    document.working.reset (new SxImageRgbaBytes (size.width, size.height));
    document.working->drawScaled (*document.original,
                                  imageBounds (document.original->width, document.original->height),
                                  imageBounds (size.width, size.height), SxResampling::bilinear);
    LayerManager manager;
    manager.setCallback (&document);
    auto* photo = new StaticImageLayer();
    photo->setManager (&manager);
    photo->setImage (document.working.get());
    manager.appendLayer (photo);
    auto* effect = new ChalkboardEffect();
    effect->setManager (&manager);
    effect->setCallback (&document);
    manager.appendLayer (effect);
    effect->setSourceImage (document.working.get(), false);
    if (boardRead)
        effect->loadSettings (settings, {});
    steps.load = secondsSince (start);

    start = Clock::now();
    SxUndo undo;
    undo.push (makeUndoSnapshot (manager, false));
    steps.undo = secondsSince (start);

    if (beforeRender)
        beforeRender (*effect);
    const int masksOnMain = effect->getMaskBuildsOnMessageThread();
    start = Clock::now();
    const double renderCpuBefore = processCpuSeconds();
    const SxBounds whole = imageBounds (*document.working);
    std::thread renderThread ([&manager, &whole] { manager.renderLayers (&whole, false, false); });
    renderThread.join();
    steps.render = secondsSince (start);
    steps.renderCpu = processCpuSeconds() - renderCpuBefore;
    start = Clock::now();
    manager.renderLayers (nullptr, false, false);
    steps.finish = secondsSince (start);
    steps.masksOnMain = effect->getMaskBuildsOnMessageThread() - masksOnMain;
    steps.madeInPass = effect->getMaskRemakes();
    steps.mainCpu = threadCpuSeconds() - cpuBefore;
    return true;
}

int repeats()
{
    const char* given = std::getenv ("SX_BOARD_OPEN_REPEATS");
    return given != nullptr ? std::max (1, std::atoi (given)) : 3;
}

void openBoard (benchmark::State& state, const char* kind)
{
    juce::ScopedJuceInitialiser_GUI framework;
    const int objects = static_cast<int> (state.range (0));
    const juce::File file = workspace().project (juce::String (kind) + "-" + juce::String (objects));
    if (file == juce::File())
    {
        state.SkipWithError ("the project could not be written");
        return;
    }
    Steps steps;
    double peakMB = 0;
    for (auto _ : state)
    {
        sx::returnFreedMemory();
        const long before = residentKilobytes ("VmRSS:");
        resetPeakMemory();
        if (!openProject (file, steps))
        {
            state.SkipWithError ("the project does not open");
            return;
        }
        peakMB = static_cast<double> (residentKilobytes ("VmHWM:") - before) / 1024.0;
        state.SetIterationTime (steps.read + steps.load + steps.undo + steps.render + steps.finish);
    }
    const double n = objects;
    state.counters["ms_per_obj"] =
        (steps.read + steps.load + steps.undo + steps.render + steps.finish) * 1000.0 / n;
    state.counters["main_ms_per_obj"] = steps.mainCpu * 1000.0 / n;
    state.counters["read_cpu"] = steps.readCpu * 1000.0 / n;
    state.counters["read"] = steps.read * 1000.0 / n;
    state.counters["load"] = steps.load * 1000.0 / n;
    state.counters["undo"] = steps.undo * 1000.0 / n;
    state.counters["render"] = steps.render * 1000.0 / n;
    state.counters["finish"] = steps.finish * 1000.0 / n;
    state.counters["peak_MB_per_obj"] = peakMB / n;
    state.counters["masks_on_main"] = steps.masksOnMain;
}

// The mask builds of a render, through the effect's build hook: how many run at once over the span
// of the builds. Any thread.
class BuildsAtOnce
{
public:
    void starts() { change (+1); }
    void ends() { change (-1); }
    // The builds in flight on average from the first one's start to the last one's end.
    double average() const
    {
        const std::lock_guard<std::mutex> g (lock);
        return last > first ? buildSeconds / std::chrono::duration<double> (last - first).count() : 0.0;
    }
    // The seconds from the first build's start to the last one's end.
    double span() const
    {
        const std::lock_guard<std::mutex> g (lock);
        return std::chrono::duration<double> (last - first).count();
    }
    int most() const
    {
        const std::lock_guard<std::mutex> g (lock);
        return mostRunning;
    }

private:
    void change (int by)
    {
        const std::lock_guard<std::mutex> g (lock);
        const auto now = Clock::now();
        if (running == 0 && buildSeconds == 0.0 && first == Clock::time_point())
            first = now;
        else
            buildSeconds += running * std::chrono::duration<double> (now - last).count();
        last = now;
        running += by;
        mostRunning = std::max (mostRunning, running);
    }

    mutable std::mutex lock;
    Clock::time_point first, last;
    double buildSeconds = 0.0;
    int running = 0, mostRunning = 0;
};

// How many builds of the board's objects have room for their working planes beside the masks they
// all hold within the budget (the largest builds first).
int buildsWithRoom (ChalkboardEffect& effect, float renderScale)
{
    size_t masks = 0;
    std::vector<size_t> working;
    for (auto* item : effect.getItems())
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
        {
            masks += chalkItem->maskBytesFor (renderScale);
            working.push_back (chalkItem->maskBuildScratchBytes (renderScale));
        }
    std::sort (working.begin(), working.end(), std::greater<>());
    int fit = 0;
    for (size_t held = masks;
         fit < static_cast<int> (working.size()) && held + working[fit] <= kObjectImageBudgetBytes;)
        held += working[fit++];
    return fit;
}

void BM_FirstRenderOfABusyBoard (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File file = workspace().project ("by-hand-" + juce::String (state.range (0)));
    if (file == juce::File())
    {
        state.SkipWithError ("the project could not be written");
        return;
    }
    const int threads = sx::parallelThreadCount();
    Steps steps;
    double peakMB = 0, atOnce = 0, buildSpan = 0;
    int roomFor = 0, most = 0;
    for (auto _ : state)
    {
        sx::returnFreedMemory();
        const long before = residentKilobytes ("VmRSS:");
        resetPeakMemory();
        BuildsAtOnce builds;
        auto watch = [&] (ChalkboardEffect& effect)
        {
            const float renderScale =
                effect.getWorkingSize().x > 0.0f
                    ? std::max (effect.getWorkingSize().x, effect.getWorkingSize().y) / 1024.0f
                    : 1.0f;
            roomFor = std::min (threads, buildsWithRoom (effect, renderScale));
            effect.setMaskBuildHookForTests ([&builds] (const SxChalkboardFunItem&, bool starting)
                                             { starting ? builds.starts() : builds.ends(); });
        };
        if (!openProject (file, steps, watch))
        {
            state.SkipWithError ("the project does not open");
            return;
        }
        peakMB = static_cast<double> (residentKilobytes ("VmHWM:") - before) / 1024.0;
        atOnce = builds.average();
        buildSpan = builds.span();
        most = builds.most();
        state.SetIterationTime (steps.render);
    }
    state.counters["render_s"] = steps.render;
    state.counters["cores_busy"] = steps.render > 0 ? steps.renderCpu / steps.render : 0.0;
    state.counters["builds_at_once"] = atOnce;
    state.counters["most_at_once"] = most;
    state.counters["builds_s"] = buildSpan;
    state.counters["made_in_pass"] = steps.madeInPass;
    state.counters["threads"] = threads;
    state.counters["room_for"] = roomFor;
    state.counters["peak_MB"] = peakMB;
    if (roomFor >= 2 && atOnce < 0.5 * roomFor)
        state.SkipWithError (
            ("the mask builds ran " + juce::String (atOnce, 2) + " at once on average (most " +
             juce::String (most) + ") where the board has room for " + juce::String (roomFor) +
             " side by side; the render took " + juce::String (steps.render, 2) + " s, keeping " +
             juce::String (steps.renderCpu / std::max (steps.render, 1.0e-9), 2) + " cores busy")
                .toRawUTF8());
}

// One opening a run, repeated, reported by the runs' statistics and their best.
void openingsOf (benchmark::internal::Benchmark* b)
{
    b->Iterations (1)
        ->Repetitions (repeats())
        ->UseManualTime()
        ->Unit (benchmark::kMillisecond)
        ->ComputeStatistics ("min", [] (const std::vector<double>& runs)
                             { return *std::min_element (runs.begin(), runs.end()); })
        ->ReportAggregatesOnly (true);
}

void boardSizes (benchmark::internal::Benchmark* b)
{
    openingsOf (b->ArgName ("objects")->Arg (10)->Arg (500));
}

void BM_OpenBoardOfLibraryClipArt (benchmark::State& state)
{
    openBoard (state, "clip-art");
}
void BM_OpenBoardOfImages (benchmark::State& state)
{
    openBoard (state, "image");
}
void BM_OpenBoardOfBubbles (benchmark::State& state)
{
    openBoard (state, "bubble");
}
void BM_OpenBoardOfPhotoObjects (benchmark::State& state)
{
    openBoard (state, "photo");
}
} // namespace

BENCHMARK (BM_OpenBoardOfLibraryClipArt)->Apply (boardSizes);
BENCHMARK (BM_OpenBoardOfImages)->Apply (boardSizes);
BENCHMARK (BM_OpenBoardOfBubbles)->Apply (boardSizes);
BENCHMARK (BM_OpenBoardOfPhotoObjects)->Apply (boardSizes);
BENCHMARK (BM_FirstRenderOfABusyBoard)->ArgName ("objects")->Arg (500)->Apply (openingsOf);
