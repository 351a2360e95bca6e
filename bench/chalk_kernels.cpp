// The chalk kernels at the sizes the effect runs them: local tone mapping of a 2000-pixel work plane,
// and the edge pipelines at their working sizes (whole picture 1500, photo object 2000). Each runs
// single-threaded (threads:1) and on every core (threads:0).
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ChalkEdges.h"
#include "imaging/kernels/EdgeDetection.h"
#include "imaging/kernels/LocalToneMap.h"
#include "imaging/kernels/ParallelFor.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>

namespace
{
// A smooth photo-like plane with detail, not white noise (as the peers' script builds its planes).
SxImageAlphaByte makePhotoPlane (int w, int h)
{
    SxImageAlphaByte img (w, h);
    std::mt19937 rng (7);
    std::uniform_int_distribution<int> noise (-25, 25);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int v = 60 + (x * 120) / w + (y * 40) / h;
            if (((x / 37) + (y / 29)) % 7 == 0)
                v -= 45;
            img.set (x, y, static_cast<uint8_t> (std::clamp (v + noise (rng), 0, 255)));
        }
    return img;
}

void setThreads (benchmark::State& state)
{
    sx::setParallelThreadLimit (static_cast<int> (state.range (0)));
}

void reportMegapixels (benchmark::State& state, double megapixels)
{
    // (megapixels / 1000) per second, inverted: milliseconds per megapixel.
    state.counters["ms/MP"] =
        benchmark::Counter (megapixels / 1000.0 * static_cast<double> (state.iterations()),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    sx::setParallelThreadLimit (0);
}
} // namespace

static void BM_LocalToneMap2000 (benchmark::State& state)
{
    setThreads (state);
    const SxImageAlphaByte src = makePhotoPlane (2000, 1500);
    SxImageAlphaByte dst (2000, 1500);
    for (auto _ : state)
    {
        // The effect's photo object at shade strength 0.5: coarse = (0.5 * 30 + 5) * (2000 / 1024) + 1.
        localToneMapPlane (src, dst, 40.0625f, 1.0f, 0.15f);
        benchmark::DoNotOptimize (dst.pixels);
    }
    reportMegapixels (state, 3.0);
}
BENCHMARK (BM_LocalToneMap2000)
    ->ArgName ("threads")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

// The effect's whole-picture edge pass: a 1201-pixel working image (the preview) raised to the 1500
// working size, detail 0.5 (gain 0.575), strength 0.75.
static void BM_ChalkEdgesWholePicture1500 (benchmark::State& state)
{
    setThreads (state);
    const SxImageAlphaByte src = makePhotoPlane (1201, 901);
    for (auto _ : state)
    {
        state.PauseTiming();
        SxImageAlphaByte img (src);
        state.ResumeTiming();
        buildImageItemEdges (img, 0.575f, 0.75f, 1500.0f);
        benchmark::DoNotOptimize (img.pixels);
    }
    reportMegapixels (state, 1500.0 * 1125.0 / 1e6);
}
BENCHMARK (BM_ChalkEdgesWholePicture1500)
    ->ArgName ("threads")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

// A placed photo's mask rebuild: its 2000-pixel working size, outline detail and accuracy 0.5
// (gain 0.5, strength 0.625).
static void BM_ChalkEdgesPhotoObject2000 (benchmark::State& state)
{
    setThreads (state);
    const SxImageAlphaByte src = makePhotoPlane (1024, 768);
    for (auto _ : state)
    {
        state.PauseTiming();
        SxImageAlphaByte img (src);
        state.ResumeTiming();
        buildImageItemEdges (img, 0.5f, 0.625f, 2000.0f);
        benchmark::DoNotOptimize (img.pixels);
    }
    reportMegapixels (state, 2000.0 * 1500.0 / 1e6);
}
BENCHMARK (BM_ChalkEdgesPhotoObject2000)
    ->ArgName ("threads")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

// The clip-art outline at its own size (working scale 1).
static void BM_FunItemEdges1024 (benchmark::State& state)
{
    setThreads (state);
    const SxImageAlphaByte src = makePhotoPlane (1024, 1024);
    SxImageAlphaByte dst (1024, 1024);
    for (auto _ : state)
    {
        buildFunItemEdges (src, dst, 0.85f, 1024.0f);
        benchmark::DoNotOptimize (dst.pixels);
    }
    reportMegapixels (state, 1024.0 * 1024.0 / 1e6);
}
BENCHMARK (BM_FunItemEdges1024)
    ->ArgName ("threads")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

// The Sobel stage alone, to set against the peers' Sobel magnitude.
static void BM_SobelEdges2000 (benchmark::State& state)
{
    setThreads (state);
    const SxImageAlphaByte src = makePhotoPlane (2000, 1500);
    SxImageAlphaByte dst (2000, 1500);
    for (auto _ : state)
    {
        sobelEdgesPlane (src, dst);
        benchmark::DoNotOptimize (dst.pixels);
    }
    reportMegapixels (state, 3.0);
}
BENCHMARK (BM_SobelEdges2000)
    ->ArgName ("threads")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
