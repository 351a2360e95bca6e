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
// photo's fixed cost). Needs the application's resource pack; the projects are written once per
// run into a temporary folder. SX_BOARD_OPEN_REPEATS sets the runs of each case (default 3; read
// the "min" rows: the machine may be busy).
#include "BoardProjects.h"
#include "DataRoots.h"
#include "ProcessMemory.h"
#include "StepClocks.h"

#include "frame/StaticImageLayer.h"
#include "frame/SxUndo.h"
#include "frame/UndoSnapshots.h"
#include "model/SubLayerStorage.h"
#include "model/LayerManager.h"
#include "model/PictureFit.h"
#include "platform/FreedMemory.h"

#include <benchmark/benchmark.h>

#include <map>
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
    double read = 0, load = 0, undo = 0, render = 0, finish = 0, mainCpu = 0, readCpu = 0;
    int masksOnMain = 0;
};

// One opening of the project; false when the file does not open.
bool openProject (const juce::File& file, Steps& steps)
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

    const int masksOnMain = effect->getMaskBuildsOnMessageThread();
    start = Clock::now();
    const SxBounds whole = imageBounds (*document.working);
    std::thread renderThread ([&manager, &whole] { manager.renderLayers (&whole, false, false); });
    renderThread.join();
    steps.render = secondsSince (start);
    start = Clock::now();
    manager.renderLayers (nullptr, false, false);
    steps.finish = secondsSince (start);
    steps.masksOnMain = effect->getMaskBuildsOnMessageThread() - masksOnMain;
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

void boardSizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("objects")
        ->Arg (10)
        ->Arg (500)
        ->Iterations (1)
        ->Repetitions (repeats())
        ->UseManualTime()
        ->Unit (benchmark::kMillisecond)
        ->ComputeStatistics ("min", [] (const std::vector<double>& runs)
                             { return *std::min_element (runs.begin(), runs.end()); })
        ->ReportAggregatesOnly (true);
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
