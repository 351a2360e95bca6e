// Speed of the colour image resampling that the frame runs on every new photo: a 24 MP photo
// (6000 x 4000) shrunk to the 1201-pixel working image with the box average, and enlarged by the
// bilinear mapping (the final render's enlargement of small photos), on one thread and on every
// core. s_per_MP is the time per megapixel of the source image.
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelFor.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace
{
const SxImageRgbaBytes& photo (int w, int h)
{
    static std::unique_ptr<SxImageRgbaBytes> image;
    if (image == nullptr || image->width != w)
    {
        image = std::make_unique<SxImageRgbaBytes> (w, h);
        std::mt19937 rng (3);
        for (size_t i = 0; i < image->pixelCount(); ++i)
            image->pixels[i] = static_cast<SxPackedColor> (rng()) | 0xffu;
    }
    return *image;
}

void drawScaledBench (benchmark::State& state, int sw, int sh, int dw, int dh, SxResampling mode)
{
    const auto& src = photo (sw, sh);
    SxImageRgbaBytes dst (dw, dh);
    sx::setParallelThreadLimit (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        dst.drawScaled (src, {0, 0, static_cast<float> (sw - 1), static_cast<float> (sh - 1)},
                        {0, 0, static_cast<float> (dw - 1), static_cast<float> (dh - 1)}, mode);
        benchmark::ClobberMemory();
    }
    sx::setParallelThreadLimit (0);
    state.counters["s_per_MP"] =
        benchmark::Counter (sw * static_cast<double> (sh) / 1.0e6,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

static void BM_DrawScaled_box_24MP_to_1201 (benchmark::State& s)
{
    drawScaledBench (s, 6000, 4000, 1201, 801, SxResampling::bySize);
}
BENCHMARK (BM_DrawScaled_box_24MP_to_1201)
    ->ArgName ("threads")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

static void BM_DrawScaled_bilinear_1201_to_3001 (benchmark::State& s)
{
    drawScaledBench (s, 1201, 801, 3001, 2001, SxResampling::bilinear);
}
BENCHMARK (BM_DrawScaled_bilinear_1201_to_3001)
    ->ArgName ("threads")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
