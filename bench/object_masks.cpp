// Building one placed object's masks (renderMask) at a 1201 x 901 preview's render scale, as the
// adding roads size the objects: a text bubble of a paragraph (its masks 1885 x 947) and of a single
// line (1885 x 478), each drawing its 2500-pixel-wide text picture; a library clip-art object (its
// picture 1504 x 1504, masks 460 x 460); the photo object (its picture and masks 1501 x 1126, tone
// mapped). Each on one thread (threads:1) and on every core (threads:0); CPU time counts every
// thread.
#include "RepeatedRuns.h"

#include "effects/chalkboard/AddingObjects.h"
#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/SourcePictures.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/kernels/ParallelFor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float previewScale = 1201.0f / 1024.0f;

void buildMasks (benchmark::State& state, SxChalkboardFunItem& item)
{
    sx::setParallelThreadLimit (static_cast<int> (state.range (0)));
    for (auto _ : state)
        item.renderMask (previewScale);
    sx::setParallelThreadLimit (0);
}

void bubble (benchmark::State& state, int lineStyle)
{
    juce::ScopedJuceInitialiser_GUI framework;
    SxChalkboardBubbleItem item;
    item.textEditorString = "Dinner Is In The Oven";
    item.currentFont = 1;
    item.alignmentMode = 1;
    item.currentSelectedEditorStyle = lineStyle;
    item.scale = {733.0f, lineStyle == 0 ? 366.5f : 183.25f};
    buildMasks (state, item);
}

void BM_BubbleParagraph (benchmark::State& state)
{
    bubble (state, 0);
}

void BM_BubbleSingleLine (benchmark::State& state)
{
    bubble (state, 1);
}

void BM_LibraryClipArt (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    const auto names = getChalkResources().getGroupNames (chalk::funStuffGroup, false);
    SxImageRef<SxImageRgbaBytes> source (
        names.isEmpty() ? nullptr : getChalkResources().loadRgbaImage (chalk::funStuffGroup, names[0]));
    if (!source)
    {
        state.SkipWithError ("no library picture");
        return;
    }
    SxChalkboardFunItem item;
    item.picture.reset (libraryObjectPicture (*source));
    item.scale = {176.0f, 176.0f};
    buildMasks (state, item);
}

void BM_PhotoObject (benchmark::State& state)
{
    SxImageRef<SxImageRgbaBytes> photo (new SxImageRgbaBytes (1600, 1200));
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
            photo->setPixel (sxPackColor ((x * 7) & 0xff, (y * 3) & 0xff, (x + y) & 0xff, 255), x, y);
    SxChalkboardImageItem item;
    item.picture.reset (makeSourcePicture (photo.get()));
    item.outlineDetail = 0.4f;
    item.outlineAccuracy = 0.5f;
    item.shadeStrength = 0.6f;
    item.scale = {1201.0f, 901.0f};
    buildMasks (state, item);
}
} // namespace

BENCHMARK (BM_BubbleParagraph)->Apply (fiveRunsOnOneAndAllCores);
BENCHMARK (BM_BubbleSingleLine)->Apply (fiveRunsOnOneAndAllCores);
BENCHMARK (BM_LibraryClipArt)->Apply (fiveRunsOnOneAndAllCores);
BENCHMARK (BM_PhotoObject)->Apply (fiveRunsOnOneAndAllCores);
