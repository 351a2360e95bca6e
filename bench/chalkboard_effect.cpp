// The whole chalkboard render of a photo, with the application's resource pack:
//  - preview: a 4000 x 3000 photo on a 1201 x 901 working image, with the photo object's masks
//    dropped and built again, with the masks cached (the board rebuilt), and the completion pass
//    (clean board); mask_builds counts the masks built per render (1, 0, 0);
//  - full resolution: a 6000 x 4000 photo (used unchanged), with the objects carried to its frame
//    and back as the frame does.
// Each on one thread (threads:1) and on every core (threads:0). Counters: ms per render is the
// time; peak_MB is the process's peak resident memory during the benchmark (reset before it),
// x_rgba that peak over the RGBA bytes of the rendered image.
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/ResamplingModes.h"
#include "imaging/kernels/ParallelFor.h"

#include "ProcessMemory.h"
#include "RepeatedRuns.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>

namespace
{
// A photo-like picture: smooth light, a few shapes with hard edges, stripes and grain.
SxImageRgbaBytes* makePhoto (int w, int h)
{
    auto* photo = new SxImageRgbaBytes (w, h);
    std::mt19937 rng (11);
    std::uniform_int_distribution<int> grain (-12, 12);
    const float cx = static_cast<float> (w) * 0.4f, cy = static_cast<float> (h) * 0.55f;
    const float r2 = static_cast<float> (std::min (w, h)) * 0.22f;
    for (int y = 0; y < h; ++y)
    {
        auto* row = reinterpret_cast<SxPackedColor*> (photo->getRow (y));
        for (int x = 0; x < w; ++x)
        {
            const float fx = static_cast<float> (x) / static_cast<float> (w);
            const float fy = static_cast<float> (y) / static_cast<float> (h);
            int r = 70 + static_cast<int> (120.0f * fx), g = 90 + static_cast<int> (100.0f * fy), b = 150;
            const float dx = static_cast<float> (x) - cx, dy = static_cast<float> (y) - cy;
            if (dx * dx + dy * dy < r2 * r2)
                r = 200, g = 150, b = 60;
            if (x > w * 7 / 10 && y > h / 5 && y < h * 4 / 5 && (x / std::max (1, w / 80)) % 2 == 0)
                r = g = b = 30;
            const int n = grain (rng);
            row[x] = sxPackColor (std::clamp (r + n, 0, 255), std::clamp (g + n, 0, 255),
                                  std::clamp (b + n, 0, 255), 255);
        }
    }
    return photo;
}

// A working image as the frame makes one: the photo fitted into a 1200 box with inclusive edges.
SxImageRgbaBytes* makeWorkingImage (const SxImageRgbaBytes& photo)
{
    const int w1 = photo.width - 1, h1 = photo.height - 1;
    int h = h1 * 1200 / w1, w = 1200;
    if (h > 1200)
    {
        w = w1 * 1200 / h1;
        h = 1200;
    }
    auto* working = new SxImageRgbaBytes (w + 1, h + 1);
    working->drawScaled (photo, SxBounds (0.0f, 0.0f, static_cast<float> (w1), static_cast<float> (h1)),
                         SxBounds (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h)),
                         SxResampling::bilinear);
    return working;
}

struct Photos : LayerCallback
{
    SxImageRgbaBytes* working = nullptr;
    SxImageRgbaBytes* original = nullptr;
    SxImageRgbaBytes* getWorkingImage() override { return working; }
    SxImageRgbaBytes* getOriginalImage() override { return original; }
};

// One document: the photo, its working image and the effect with its photo object, with a
// border and a smudge so that every board stage runs.
struct Document
{
    SxImageRef<SxImageRgbaBytes> original;
    SxImageRef<SxImageRgbaBytes> working;
    Photos photos;
    ChalkboardEffect effect;

    Document (int w, int h) : original (makePhoto (w, h)), working (makeWorkingImage (*original))
    {
        photos.working = working.get();
        photos.original = original.get();
        effect.setCallback (&photos);
        effect.setSourceImage (working.get(), false);
        effect.borderColorStrength = 0.75f;
        effect.borderRadius = 0.1f;
        if (effect.smudgeFileName.isEmpty())
            effect.smudgeFileName = "a-none";
    }

    LayerRenderContext context (SxImageRgbaBytes& input, bool hiRes) const
    {
        LayerRenderContext c;
        c.input = &input;
        c.hiRes = hiRes;
        c.renderScale = static_cast<float> (std::max (input.width, input.height)) / 1024.0f;
        return c;
    }

    // The masks go with the record of their build: a render keeps masks whose inputs have not
    // changed, so marking them dirty alone would time the cached road.
    void dropMasks()
    {
        for (auto* item : effect.getItems())
            if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
            {
                chalkItem->dropMasks();
                chalkItem->maskDirty = true;
            }
    }
};

void setThreads (benchmark::State& state, ChalkboardEffect& effect)
{
    const int threads = static_cast<int> (state.range (0));
    sx::setParallelThreadLimit (threads);
    effect.setItemRenderThreads (threads);
}

void reportMemory (benchmark::State& state, const SxImageRgbaBytes& image)
{
    const double peak = static_cast<double> (residentKilobytes ("VmHWM:")) / 1024.0;
    state.counters["peak_MB"] = peak;
    state.counters["x_rgba"] = peak * 1024.0 * 1024.0 / (4.0 * static_cast<double> (image.pixelCount()));
    sx::setParallelThreadLimit (0);
}

enum class Preview
{
    masksRebuilt,
    masksCached,
    completionPass
};

void previewRender (benchmark::State& state, Preview kind)
{
    Document doc (4000, 3000);
    setThreads (state, doc.effect);
    auto context = doc.context (*doc.working, false);
    doc.effect.applyEffect (context);
    resetPeakMemory();
    const int buildsBefore = doc.effect.getMaskBuilds();
    for (auto _ : state)
    {
        if (kind != Preview::completionPass)
            doc.effect.invalidate (true);
        if (kind == Preview::masksRebuilt)
            doc.dropMasks();
        benchmark::DoNotOptimize (doc.effect.applyEffect (context));
    }
    // Masks built per render: 1 when rebuilt (the photo object), 0 otherwise.
    const int builds = doc.effect.getMaskBuilds() - buildsBefore;
    state.counters["mask_builds"] =
        static_cast<double> (builds) /
        static_cast<double> (std::max<benchmark::IterationCount> (1, state.iterations()));
    if ((kind == Preview::masksRebuilt) != (builds > 0))
        state.SkipWithError (kind == Preview::masksRebuilt ? "the masks were not built again"
                                                           : "the masks were built again");
    reportMemory (state, *doc.working);
}
} // namespace

static void BM_PreviewMasksRebuilt (benchmark::State& state)
{
    previewRender (state, Preview::masksRebuilt);
}
static void BM_PreviewMasksCached (benchmark::State& state)
{
    previewRender (state, Preview::masksCached);
}
static void BM_PreviewCompletionPass (benchmark::State& state)
{
    previewRender (state, Preview::completionPass);
}
BENCHMARK (BM_PreviewMasksRebuilt)->Apply (fiveRunsOnOneAndAllCores);
BENCHMARK (BM_PreviewMasksCached)->Apply (fiveRunsOnOneAndAllCores);
BENCHMARK (BM_PreviewCompletionPass)->Apply (fiveRunsOnOneAndAllCores);

// The final render of a 24 MP photo: carried to the full-size frame, rendered (board, masks as
// they stand, objects with bilinear sampling), carried back.
static void BM_FullResolution24MP (benchmark::State& state)
{
    Document doc (6000, 4000);
    setThreads (state, doc.effect);
    auto preview = doc.context (*doc.working, false);
    doc.effect.applyEffect (preview);
    SxImageRef<SxImageRgbaBytes> hiRes;
    hiRes.share (doc.effect.prepareHiResSource (doc.original.get()));
    resetPeakMemory();
    for (auto _ : state)
    {
        doc.effect.remapToSize (doc.working.get(), hiRes.get());
        auto context = doc.context (*hiRes, true);
        benchmark::DoNotOptimize (doc.effect.applyEffect (context));
        doc.effect.remapBack (doc.working.get(), hiRes.get());
        state.PauseTiming();
        doc.effect.freeBuffers();
        state.ResumeTiming();
    }
    reportMemory (state, *hiRes);
}
BENCHMARK (BM_FullResolution24MP)
    ->ArgName ("threads")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
