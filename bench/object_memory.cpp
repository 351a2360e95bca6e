// The memory a board of many placed objects takes when it is opened: the board's objects are made
// as a person makes them, stored as a project stores them (with blank paint layers and erase
// masks, as the program stored every rendered object until now), and read back into a new effect,
// which takes its first undo snapshot and renders the preview and the completion pass (as the
// frame does when a project opens). One run per board, each best in a process of its own
// (--benchmark_filter=<name>), since the allocator keeps what earlier boards freed:
//  - Bubbles151: 151 text bubbles of the default size;
//  - SmallClipArt500: 500 clip-art objects of 64 x 64 pixels, 40 pixels on the board;
//  - LibraryClipArt500: 500 clip-art objects of the library's size (1505 x 1505), default size;
//  - PhotoObjects500: 500 photo objects, each the size of the board.
// Counters: added_MB is the process's peak resident memory during the opening over what was
// resident before it; held_MB what the objects' images hold once it is over; ms the opening's time.
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/SxPropertySet.h"
#include "platform/FreedMemory.h"

#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <random>
#include <set>

namespace
{
constexpr int boardWidth = 1201, boardHeight = 901;

// A picture with light, edges and grain, so that it compresses as a drawing does.
SxImageRgbaBytes* makeDrawing (int w, int h, unsigned seed)
{
    auto* picture = new SxImageRgbaBytes (w, h);
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> grain (-10, 10);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const bool ink = ((x * 7 / std::max (1, w)) + (y * 5 / std::max (1, h))) % 2 == 0;
            const int v = std::clamp ((ink ? 220 : 30) + grain (rng), 0, 255);
            picture->setPixel (sxPackColor (v, v, v, 255), x, y);
        }
    return picture;
}

struct Photos : LayerCallback
{
    SxImageRef<SxImageRgbaBytes> working{makeDrawing (boardWidth, boardHeight, 1)};
    SxImageRgbaBytes* getWorkingImage() override { return working.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return working.get(); }
};

// Places an object the effect takes over, at a random spot of the board.
void placeObject (ChalkboardEffect& effect, SxChalkboardFunItem* item, SxPoint size, std::mt19937& rng)
{
    std::uniform_real_distribution<float> spot (0.1f, 0.9f);
    item->scale = size;
    item->center = {spot (rng) * boardWidth, spot (rng) * boardHeight};
    item->showsDuplicateButton = true;
    effect.addItem (item);
    item->refresh();
}

// The stored settings of a board of count objects made by make (index, effect, rng).
SxPropertySet storedBoard (int count, const std::function<void (int, ChalkboardEffect&, std::mt19937&)>& make)
{
    Photos photos;
    ChalkboardEffect effect;
    effect.setCallback (&photos);
    effect.setSourceImage (photos.working.get(), false);
    std::mt19937 rng (7);
    for (int i = 0; i < count; ++i)
        make (i, effect, rng);
    // Stored as the program stored every rendered object until now: with its paint layer and erase
    // mask, blank.
    for (auto* item : effect.getItems())
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
            chalkItem->ensureBrushImages();
    SxPropertySet set;
    effect.saveSettings (set, {});
    return set;
}

double heldMegabytes (ChalkboardEffect& effect)
{
    double bytes = 0.0;
    std::set<const SxImageRgbaBytes*> pictures;
    for (auto* item : effect.getItems())
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
        {
            for (const SxImageAlphaByte* plane :
                 {chalkItem->chalkMask.get(), chalkItem->edgeMask.get(), chalkItem->chalkEraseImage.get()})
                if (plane != nullptr)
                    bytes += static_cast<double> (plane->pixelCount());
            // A picture several objects share (the photo's) counts once.
            for (const SxImageRgbaBytes* image : {chalkItem->picture.get(), chalkItem->colorBrushImage.get()})
                if (image != nullptr && image->pixels != nullptr && pictures.insert (image).second)
                    bytes += 4.0 * static_cast<double> (image->pixelCount());
        }
    return bytes / (1024.0 * 1024.0);
}

void openBoard (benchmark::State& state, const SxPropertySet& stored)
{
    for (auto _ : state)
    {
        sx::returnFreedMemory();
        const long before = residentKilobytes ("VmRSS:");
        resetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        {
            Photos photos;
            ChalkboardEffect effect;
            effect.setCallback (&photos);
            effect.setSourceImage (photos.working.get(), false);
            effect.loadSettings (stored, {});
            SxPropertySet snapshot;
            LayerSettingsOptions undo;
            undo.undoSnapshot = true;
            effect.saveSettings (snapshot, undo);
            LayerRenderContext context;
            context.input = photos.working.get();
            context.renderScale = static_cast<float> (boardWidth) / 1024.0f;
            effect.applyEffect (context);
            effect.applyEffect (context);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            state.counters["ms"] = took.count();
            state.counters["held_MB"] = heldMegabytes (effect);
            state.counters["added_MB"] = static_cast<double> (residentKilobytes ("VmHWM:") - before) / 1024.0;
        }
    }
}
} // namespace

static void BM_Bubbles151 (benchmark::State& state)
{
    const auto stored = storedBoard (151,
                                     [] (int, ChalkboardEffect& effect, std::mt19937& rng)
                                     {
                                         auto* bubble = new SxChalkboardBubbleItem();
                                         bubble->delegate = &effect;
                                         placeObject (effect, bubble, bubble->getSizeFromPicture(), rng);
                                     });
    openBoard (state, stored);
}
BENCHMARK (BM_Bubbles151)->Unit (benchmark::kMillisecond)->Iterations (1);

static void BM_SmallClipArt500 (benchmark::State& state)
{
    const auto stored =
        storedBoard (500,
                     [] (int i, ChalkboardEffect& effect, std::mt19937& rng)
                     {
                         auto* item = new SxChalkboardFunItem();
                         item->picture.reset (makeDrawing (64, 64, static_cast<unsigned> (i)));
                         item->randomize();
                         placeObject (effect, item, {40.0f, 40.0f}, rng);
                     });
    openBoard (state, stored);
}
BENCHMARK (BM_SmallClipArt500)->Unit (benchmark::kMillisecond)->Iterations (1);

static void BM_LibraryClipArt500 (benchmark::State& state)
{
    const auto stored =
        storedBoard (500,
                     [] (int i, ChalkboardEffect& effect, std::mt19937& rng)
                     {
                         auto* item = new SxChalkboardFunItem();
                         item->picture.reset (makeDrawing (1505, 1505, static_cast<unsigned> (i % 8)));
                         item->randomize();
                         item->delegate = &effect;
                         placeObject (effect, item, item->getSizeFromPicture(), rng);
                     });
    openBoard (state, stored);
}
BENCHMARK (BM_LibraryClipArt500)->Unit (benchmark::kMillisecond)->Iterations (1);

static void BM_PhotoObjects500 (benchmark::State& state)
{
    const auto stored =
        storedBoard (500,
                     [] (int, ChalkboardEffect& effect, std::mt19937&)
                     {
                         auto* photo = new SxChalkboardImageItem();
                         photo->savePlacementImageToPreset = false;
                         photo->showsDuplicateButton = true;
                         photo->scale = {static_cast<float> (boardWidth), static_cast<float> (boardHeight)};
                         photo->center = {boardWidth / 2.0f, boardHeight / 2.0f};
                         photo->picture.share (effect.getItems()[0]->picture.get());
                         effect.addItem (photo);
                         photo->refresh();
                     });
    openBoard (state, stored);
}
BENCHMARK (BM_PhotoObjects500)->Unit (benchmark::kMillisecond)->Iterations (1);
