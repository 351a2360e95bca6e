// Colour kernels on a 24 MP (6000 x 4000) RGBA photo: blend modes and the RGBA unsharp mask.
// The argument is the thread limit: 1 = one thread, 0 = all cores.
#include "imaging/kernels/BlendModes.h"
#include "imaging/kernels/GaussianBlurRgba.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/SimdSupport.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>

namespace
{
constexpr int kWidth = 6000, kHeight = 4000;

// A smooth, photo-like picture with some noise; opaque, or with alphas spread over 0..255.
const SxImageRgbaBytes& photo (unsigned seed, bool opaque)
{
    static SxImageRgbaBytes images[4] = {
        {kWidth, kHeight}, {kWidth, kHeight}, {kWidth, kHeight}, {kWidth, kHeight}};
    static bool made[4] = {};
    const unsigned slot = (seed & 1u) * 2u + (opaque ? 1u : 0u);
    SxImageRgbaBytes& image = images[slot];
    if (!made[slot])
    {
        std::mt19937 rng (seed);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const int n = static_cast<int> (rng() % 32);
                const int r = (x / 24 + y / 40) % 200 + n, g = (x / 60 * 7 + y / 10) % 220 + n,
                          b = (x + y) / 50 % 224 + n;
                const int a = opaque ? 255 : static_cast<int> ((x / 7 + y / 5) % 256);
                image.setPixel (sxPackColor (r, g, b, a), x, y);
            }
        made[slot] = true;
    }
    return image;
}

void setRate (benchmark::State& state)
{
    state.counters["MP/s"] =
        benchmark::Counter (24.0 * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

// Level: the widest instruction set the blend may use (Multiply and Darken have an AVX-512 build).
template <int Mode, bool Opaque, sx::SimdLevel Level = sx::SimdLevel::widest>
void BM_Composite (benchmark::State& state)
{
    sx::setParallelThreadLimit (static_cast<int> (state.range (0)));
    sx::setSimdLevelLimit (Level);
    const SxImageRgbaBytes& base = photo (1, Opaque);
    const SxImageRgbaBytes& top = photo (2, Opaque);
    SxImageRgbaBytes destination (kWidth, kHeight);
    for (auto _ : state)
    {
        // The base goes back into the destination outside the timed part: the figure is the blend's.
        state.PauseTiming();
        std::copy (base.pixels, base.pixels + base.pixelCount(), destination.pixels);
        state.ResumeTiming();
        compositeLayerImage (Mode, top, destination);
        benchmark::ClobberMemory();
    }
    setRate (state);
    sx::setSimdLevelLimit (sx::SimdLevel::widest);
    sx::setParallelThreadLimit (0);
}

void BM_UnsharpMaskRgba (benchmark::State& state)
{
    sx::setParallelThreadLimit (static_cast<int> (state.range (0)));
    const double sigma = static_cast<double> (state.range (1)) / 100.0;
    const SxImageRgbaBytes& source = photo (1, true);
    SxImageRgbaBytes destination (kWidth, kHeight);
    for (auto _ : state)
    {
        unsharpMaskRgba (source, destination, sigma, 0.65);
        benchmark::ClobberMemory();
    }
    setRate (state);
    sx::setParallelThreadLimit (0);
}
} // namespace

BENCHMARK (BM_Composite<kSxCompositeMultiply, true>)
    ->Name ("Multiply/opaque")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK (BM_Composite<kSxCompositeMultiply, false>)
    ->Name ("Multiply/alpha")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK (BM_Composite<kSxCompositeMultiply, false, sx::SimdLevel::avx2>)
    ->Name ("Multiply/alpha/avx2")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK (BM_Composite<kSxCompositeNormal, false>)
    ->Name ("Normal/alpha")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK (BM_Composite<kSxCompositeLinearLight, false>)
    ->Name ("LinearLight/alpha")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK (BM_Composite<kSxCompositeLighten, false>)
    ->Name ("Lighten/alpha")
    ->Arg (1)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
// Sigma x 100: 0.65 is the frame's sharpening of new photos; 3 and 20 match the peers' Gaussian cases.
BENCHMARK (BM_UnsharpMaskRgba)
    ->ArgsProduct ({{1, 0}, {65, 300, 2000}})
    ->ArgNames ({"threads", "sigmax100"})
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
