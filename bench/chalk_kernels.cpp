// The chalk kernels at the sizes the effect runs them: local tone mapping of a 2000-pixel work plane,
// and the edge pipelines at their working sizes (whole picture 1500, photo object 2000). Each runs
// single-threaded (threads:1) and on every core (threads:0); MP/s counts megapixels of the working
// size.
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ChalkEdges.h"
#include "imaging/kernels/EdgeDetection.h"
#include "imaging/kernels/LocalToneMap.h"
#include "imaging/kernels/ParallelFor.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <functional>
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

// Runs one call of the kernel per iteration under the thread limit of the benchmark's argument;
// prepare (untimed) resets whatever the kernel changes in place.
void runThreaded (benchmark::State& state, double megapixels, const std::function<void()>& prepare,
                  const std::function<void()>& kernel)
{
    sx::setParallelThreadLimit (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        kernel();
    }
    state.counters["MP/s"] = benchmark::Counter (megapixels * static_cast<double> (state.iterations()),
                                                 benchmark::Counter::kIsRate);
    sx::setParallelThreadLimit (0);
}

// buildImageItemEdges on a copy of a srcW x srcH plane, working at size (workW x workH).
void imageItemEdges (benchmark::State& state, int srcW, int srcH, float gain, float strength, float size,
                     double workMegapixels)
{
    const SxImageAlphaByte src = makePhotoPlane (srcW, srcH);
    SxImageAlphaByte img (src);
    runThreaded (
        state, workMegapixels, [&] { std::copy (src.pixels, src.pixels + src.pixelCount(), img.pixels); },
        [&]
        {
            buildImageItemEdges (img, gain, strength, size);
            benchmark::DoNotOptimize (img.pixels);
        });
}

void noPreparation() {}

void BM_LocalToneMap2000 (benchmark::State& state)
{
    const SxImageAlphaByte src = makePhotoPlane (2000, 1500);
    SxImageAlphaByte dst (2000, 1500);
    // The effect's photo object at shade strength 0.5: coarse = (0.5 * 30 + 5) * (2000 / 1024) + 1.
    runThreaded (state, 3.0, noPreparation, [&] { localToneMapPlane (src, dst, 40.0625f, 1.0f, 0.15f); });
}

// The effect's whole-picture edge pass: the 1201-pixel preview raised to the 1500 working size,
// detail 0.5 (gain 0.575), strength 0.75.
void BM_ChalkEdgesWholePicture1500 (benchmark::State& state)
{
    imageItemEdges (state, 1201, 901, 0.575f, 0.75f, 1500.0f, 1500.0 * 1125.0 / 1e6);
}

// A placed photo's mask rebuild at its 2000-pixel working size, outline detail and accuracy 0.5
// (gain 0.5, strength 0.625).
void BM_ChalkEdgesPhotoObject2000 (benchmark::State& state)
{
    imageItemEdges (state, 1024, 768, 0.5f, 0.625f, 2000.0f, 2000.0 * 1500.0 / 1e6);
}

// The clip-art outline at its own size (working scale 1).
void BM_FunItemEdges1024 (benchmark::State& state)
{
    const SxImageAlphaByte src = makePhotoPlane (1024, 1024);
    SxImageAlphaByte dst (1024, 1024);
    runThreaded (state, 1024.0 * 1024.0 / 1e6, noPreparation,
                 [&] { buildFunItemEdges (src, dst, 0.85f, 1024.0f); });
}

// The Sobel stage alone, to set against the peers' Sobel magnitude.
void BM_SobelEdges2000 (benchmark::State& state)
{
    const SxImageAlphaByte src = makePhotoPlane (2000, 1500);
    SxImageAlphaByte dst (2000, 1500);
    runThreaded (state, 3.0, noPreparation, [&] { sobelEdgesPlane (src, dst); });
}

[[maybe_unused]] const bool registered = []
{
    for (auto* b :
         {benchmark::RegisterBenchmark ("BM_LocalToneMap2000", BM_LocalToneMap2000),
          benchmark::RegisterBenchmark ("BM_ChalkEdgesWholePicture1500", BM_ChalkEdgesWholePicture1500),
          benchmark::RegisterBenchmark ("BM_ChalkEdgesPhotoObject2000", BM_ChalkEdgesPhotoObject2000),
          benchmark::RegisterBenchmark ("BM_FunItemEdges1024", BM_FunItemEdges1024),
          benchmark::RegisterBenchmark ("BM_SobelEdges2000", BM_SobelEdges2000)})
        b->ArgName ("threads")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();
    return true;
}();
} // namespace
