// The chalk kernels at the sizes the effect runs them: local tone mapping of a 2000-pixel work plane,
// and the edge pipelines at their working sizes (whole picture 1500, photo object 2000). Each runs
// single-threaded (threads:1) and on every core (threads:0).
#include "imaging/SxImageAlphaByte.h"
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
