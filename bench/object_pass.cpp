// The placed-object pass alone, over the photo object as the effect draws it: a board-sized
// object with a 1501 x 1001 chalk and edge mask, its chalk texture turned by 45 degrees.
//  - preview: a 1201 x 901 canvas, nearest sampling, the texture at the preview's scale (492 px);
//  - full resolution: a 6000 x 4000 canvas, bilinear sampling, the texture at that scale (2461 px).
// Each on one thread (threads:1) and on every core (threads:0); MP/s counts canvas megapixels.
#include "effects/chalkboard/ChalkItemPass.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelFor.h"
#include "model/SxPlacement.h"

#include "RepeatedRuns.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
// Smooth light with grain: most values between the extremes, as the tone-mapped masks are.
SxImageAlphaByte makeMask (int w, int h, unsigned seed)
{
    SxImageAlphaByte plane (w, h);
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> grain (-40, 40);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plane.set (
                x, y,
                static_cast<uint8_t> (std::clamp (60 + (x * 120) / w + (y * 60) / h + grain (rng), 0, 255)));
    return plane;
}

void objectPass (benchmark::State& state, int w, int h, int textureSide, bool hiRes)
{
    sx::setParallelThreadLimit (static_cast<int> (state.range (0)));
    SxImageRgbaBytes canvas (w, h);
    const SxImageAlphaByte chalkMask = makeMask (1501, 1001, 1), edgeMask = makeMask (1501, 1001, 2);
    const SxImageAlphaByte texture = makeMask (textureSide, textureSide, 3);
    SxPlacement placement;
    placement.center = {static_cast<float> (w) * 0.5f, static_cast<float> (h) * 0.5f};
    placement.scale = {static_cast<float> (w), static_cast<float> (h)};
    placement.update();
    ChalkItemView view;
    view.placement = &placement;
    view.chalkMask = &chalkMask;
    view.edgeMask = &edgeMask;
    view.chalkColor = sxPackColor (255, 255, 255, 255);
    view.chalkColorStrength = 0.6f;
    view.texture = &texture;
    view.edgeTexture = &texture;
    view.textureOffset = {37.0f, 112.0f};
    view.textureRotation = static_cast<float> (M_PI / 4.0);
    const SxBounds all (0.0f, 0.0f, static_cast<float> (w - 1), static_cast<float> (h - 1));
    for (auto _ : state)
    {
        state.PauseTiming();
        canvas.fill (sxPackColor (40, 70, 50, 255));
        state.ResumeTiming();
        renderChalkItems (canvas, {view}, SxBounds(), all, hiRes, true);
        benchmark::DoNotOptimize (canvas.pixels);
    }
    state.counters["MP/s"] =
        benchmark::Counter (static_cast<double> (w) * h * 1.0e-6 * static_cast<double> (state.iterations()),
                            benchmark::Counter::kIsRate);
    sx::setParallelThreadLimit (0);
}
} // namespace

static void BM_ObjectPassPreviewNearest (benchmark::State& state)
{
    objectPass (state, 1201, 901, 492, false);
}
static void BM_ObjectPass24MPBilinear (benchmark::State& state)
{
    objectPass (state, 6000, 4000, 2461, true);
}
BENCHMARK (BM_ObjectPassPreviewNearest)->Apply (fiveRunsOnOneAndAllCores);
BENCHMARK (BM_ObjectPass24MPBilinear)->Apply (fiveRunsOnOneAndAllCores);
