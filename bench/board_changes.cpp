// Changing and opening a board of objects made as a person makes them: text bubbles and library
// clip art added one at a time through the effect's own adding roads (about five bubbles to one
// library object, as a board made by hand held 419 bubbles, 80 library objects and the photo
// object), on a 1201 x 901 preview, each add rendered as the program renders a change: the
// preview pass on a thread of its own (again while a layer is left dirty), then the completion pass
// on this thread, which stands for the message thread, and the area renders that the objects' own
// controls ask for on this thread too. Once the board holds objects - 1 objects, each change is
// timed so:
//  - add: one more bubble, the board's last object;
//  - chalk: the chalk strength slider of a library object; chalk_bubble: of a bubble;
//  - board: the board's colour strength;
//  - undo: the board change undone, then the bubble's and the library object's (the slowest);
//  - open: the board saved as a project's board is saved, the first board let go, and the board
//    read into a new stack, its undo snapshot pushed and its first render drawn.
// Counters: <change>_s the wall seconds until the change is drawn, <change>_main_ms this thread's
// processor milliseconds meanwhile, <change>_masks the objects whose masks were made (built or
// made again after they were let go); masks_MB and pictures_MB what the objects' images hold
// before the changes, peak_MB the peak resident memory until then; open_s, open_main_s (this
// thread), open_load_s (reading the board into the stack), open_render_s and open_render_cpu_s
// (the first render, and the processor seconds of all threads during it), open_peak_MB (the peak
// while opening). SX_OBJECT_IMAGE_BUDGET_MB sets the objects' image budget; SX_BOARD_TEXT names a
// file that keeps the saved board: when it holds one, only the opening is measured. Needs the
// application's resource pack. Slow: it makes the whole board (a minute or two for 500 objects).
#include "DataRoots.h"
#include "ProcessMemory.h"
#include "StepClocks.h"

#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "frame/StaticImageLayer.h"
#include "frame/SxUndo.h"
#include "frame/UndoSnapshots.h"
#include "imaging/ResamplingModes.h"
#include "imaging/SxPropertySet.h"
#include "imaging/SxRemakeablePicture.h"
#include "model/LayerHost.h"
#include "model/LayerManager.h"
#include "platform/FreedMemory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
using sxbench::Clock;
using sxbench::secondsSince;
using sxbench::threadCpuSeconds;

// The main component's part: the photo, the render scale, the undo ring and the render roads.
struct Document : LayerCallback, LayerManagerCallback
{
    SxImageRef<SxImageRgbaBytes> original{new SxImageRgbaBytes (1600, 1200)};
    SxImageRef<SxImageRgbaBytes> working{new SxImageRgbaBytes (1201, 901)};
    LayerManager manager;
    SxUndo undo;
    ChalkboardEffect* effect = nullptr;

    Document()
    {
        for (int y = 0; y < original->height; ++y)
            for (int x = 0; x < original->width; ++x)
                original->setPixel (sxPackColor ((x * 7) & 0xff, (y * 3) & 0xff, (x + y) & 0xff, 255), x, y);
        working->drawScaled (*original, imageBounds (1600, 1200), imageBounds (1201, 901),
                             SxResampling::bilinear);
        manager.setCallback (this);
        auto* photo = new StaticImageLayer();
        photo->setManager (&manager);
        photo->setImage (working.get());
        manager.appendLayer (photo);
        effect = new ChalkboardEffect();
        effect->setManager (&manager);
        effect->setCallback (this);
        manager.appendLayer (effect);
        effect->setSourceImage (working.get(), false);
        if (const char* megabytes = std::getenv ("SX_OBJECT_IMAGE_BUDGET_MB"))
            effect->setObjectImageBudget (static_cast<size_t> (std::atoll (megabytes)) << 20);
    }

    SxImageRgbaBytes* getWorkingImage() override { return working.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return original.get(); }
    float getPreviewScale() override { return 1201.0f / 1024.0f; }
    void pushUndoState() override { undo.push (makeUndoSnapshot (manager, false)); }

    // A preview render as the program makes one: passes on a thread of their own while a layer is
    // dirty, then the completion pass on this thread.
    void render()
    {
        const SxBounds whole = imageBounds (*working);
        do
        {
            std::thread pass ([this, &whole] { manager.renderLayers (&whole, false, false); });
            pass.join();
        } while (manager.needsRender());
        manager.refreshLayers();
    }

    void restore (const SxPropertySet& snapshot)
    {
        LayerSettingsOptions options;
        options.undoSnapshot = true;
        effect->loadSettings (snapshot, options);
    }
};

// The frame's area renders (an object's box after a change of its own), on this thread.
struct AreaRenders : LayerHost
{
    LayerManager* manager = nullptr;
    void renderArea (const SxBounds* area, bool callerFlag) override
    {
        if (manager != nullptr)
            manager->renderLayers (area, callerFlag, false);
    }
};

void addByHand (Document& document, int index)
{
    // About one library object in six, going through the library's pictures.
    if (index % 25 < 4)
    {
        const int pictures =
            getChalkResources().getGroupNames ("Chalkboard-Thumbnail_Fun Stuff", false).size();
        ChalkboardEffect::pickedLibraryIndex = pictures > 0 ? (index * 7) % pictures : 0;
        document.effect->timerCallback (100); // the library's pick
    }
    else
    {
        document.effect->addBubbleItem();
    }
}

SxChalkboardFunItem& objectOfClass (ChalkboardEffect& effect, const juce::String& className)
{
    const auto& items = effect.getItems();
    for (size_t i = items.size() / 2; i < items.size(); ++i)
        if (items[i]->getClassName() == className)
            return dynamic_cast<SxChalkboardFunItem&> (*items[i]);
    return dynamic_cast<SxChalkboardFunItem&> (*items.back());
}

// The chalk strength slider of the object's controls.
void changeChalk (ChalkboardEffect& effect, SxChalkboardFunItem& object)
{
    {
        auto guard = effect.lockAgainstRendering();
        object.chalkColorStrength = object.chalkColorStrength > 0.5f ? 0.3f : 0.9f;
    }
    object.controlChanged (nullptr);
}

int masksMade (ChalkboardEffect& effect)
{
    return effect.getMaskBuilds() + effect.getMaskRemakes();
}

struct Timed
{
    double seconds = 0, mainSeconds = 0;
    int masks = 0;
};

Timed timeChange (Document& document, const std::function<void()>& change)
{
    const int masks = masksMade (*document.effect);
    const double cpu = threadCpuSeconds();
    const auto start = Clock::now();
    change();
    document.render();
    return {secondsSince (start), threadCpuSeconds() - cpu, masksMade (*document.effect) - masks};
}

void report (benchmark::State& state, const std::string& name, const Timed& timed)
{
    state.counters[name + "_s"] = timed.seconds;
    state.counters[name + "_main_ms"] = timed.mainSeconds * 1000.0;
    state.counters[name + "_masks"] = timed.masks;
}

// Makes the board, times the changes and returns the board saved.
juce::String changeBoard (benchmark::State& state, AreaRenders& host, int objects)
{
    Document document;
    host.manager = &document.manager;
    auto& effect = *document.effect;
    document.render();
    // The photo object is there from the start; the last object is the add timed below.
    for (int i = 1; i < objects - 1; ++i)
    {
        addByHand (document, i);
        if (i % 10 == 0 || i >= objects - 6)
            document.render();
    }
    document.render();
    size_t masks = 0, pictures = 0;
    for (auto* item : effect.getItems())
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
        {
            pictures += remakeablePixelBytes (chalkItem->picture.get());
            for (const auto* mask : {chalkItem->chalkMask.get(), chalkItem->edgeMask.get()})
                masks += mask != nullptr ? mask->pixelCount() : 0;
        }
    state.counters["masks_MB"] = static_cast<double> (masks) / (1 << 20);
    state.counters["pictures_MB"] = static_cast<double> (pictures) / (1 << 20);

    report (state, "add", timeChange (document, [&] { effect.addBubbleItem(); }));
    report (
        state, "chalk",
        timeChange (document, [&] { changeChalk (effect, objectOfClass (effect, "ChalkboardFunItem")); }));
    report (
        state, "chalk_bubble",
        timeChange (document, [&] { changeChalk (effect, objectOfClass (effect, "ChalkboardBubbleItem")); }));
    report (state, "board",
            timeChange (document,
                        [&]
                        {
                            {
                                auto guard = effect.lockAgainstRendering();
                                effect.chalkboardColorStrength = 0.8f;
                            }
                            effect.pushUndo();
                            effect.notifyChanged (nullptr);
                        }));
    Timed undo;
    for (int step = 0; step < 3; ++step)
        if (const Timed one = timeChange (document, [&] { document.restore (document.undo.stepBack()); });
            one.seconds > undo.seconds)
            undo = one;
    report (state, "undo", undo);
    state.counters["peak_MB"] = static_cast<double> (residentKilobytes ("VmHWM:")) / 1024.0;

    SxPropertySet saved;
    effect.saveSettings (saved, {});
    host.manager = nullptr;
    return saved.createXml()->toString();
}

void openBoard (benchmark::State& state, const juce::String& text)
{
    sx::returnFreedMemory();
    resetPeakMemory();
    Document opened;
    const double cpu = threadCpuSeconds();
    const auto start = Clock::now();
    SxPropertySet read;
    read.restoreFromXml (*juce::parseXML (text));
    opened.effect->loadSettings (read, {});
    state.counters["open_load_s"] = secondsSince (start);
    opened.pushUndoState();
    const auto rendering = Clock::now();
    const double processCpu = sxbench::processCpuSeconds();
    opened.render();
    state.counters["open_render_cpu_s"] = sxbench::processCpuSeconds() - processCpu;
    state.counters["open_render_s"] = secondsSince (rendering);
    state.counters["open_s"] = secondsSince (start);
    state.counters["open_main_s"] = threadCpuSeconds() - cpu;
    state.counters["open_peak_MB"] = static_cast<double> (residentKilobytes ("VmHWM:")) / 1024.0;
}

void changeBoardMadeByHand (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    DataRoots roots;
    AreaRenders host;
    setLayerHost (&host);
    const char* keptName = std::getenv ("SX_BOARD_TEXT");
    const juce::File kept (juce::String (keptName != nullptr ? keptName : ""));
    for (auto _ : state)
    {
        resetPeakMemory();
        juce::String text = kept.existsAsFile() ? kept.loadFileAsString() : juce::String();
        if (text.isEmpty())
        {
            text = changeBoard (state, host, static_cast<int> (state.range (0)));
            if (kept != juce::File())
                kept.replaceWithText (text);
        }
        openBoard (state, text);
    }
    setLayerHost (nullptr);
}
} // namespace

BENCHMARK (changeBoardMadeByHand)
    ->Name ("BM_ChangeBoardMadeByHand")
    ->ArgName ("objects")
    ->Arg (100)
    ->Arg (420)
    ->Arg (500)
    ->Iterations (1)
    ->Unit (benchmark::kSecond);
