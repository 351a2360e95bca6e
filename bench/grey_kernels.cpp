// Speed of the 8-bit plane kernels on a preview-sized plane (1201 x 901) and a 24 MP photo plane
// (6000 x 4000), on one thread and on every core. The counter s_per_MP is the time per megapixel of
// the source plane (printed with SI prefixes: 1.2m = 1.2 ms), as /work/shared/bench/peers.py
// reports the peer library's versions of the same operations on the same sizes.
#include "imaging/Resampling.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ContrastCurve.h"
#include "imaging/kernels/GaussianBlurPlane.h"
#include "imaging/kernels/MedianFilter.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/PlaneBlurs.h"
#include "imaging/kernels/UnsharpMaskPlane.h"
#include "imaging/SxBounds.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <random>

namespace
{
struct Size
{
    int w, h;
};
constexpr Size kSizes[] = {{1201, 901}, {6000, 4000}};

// A photo-like plane: smoothed noise (detail at a few pixels' scale) with fine noise on top.
const SxImageAlphaByte& inputPlane (int sizeIndex)
{
    static std::map<int, std::unique_ptr<SxImageAlphaByte>> cache;
    auto& slot = cache[sizeIndex];
    if (slot == nullptr)
    {
        const Size s = kSizes[sizeIndex];
        slot = std::make_unique<SxImageAlphaByte> (s.w, s.h);
        std::mt19937 rng (7);
        for (size_t i = 0; i < slot->pixelCount(); ++i)
            slot->pixels[i] = static_cast<uint8_t> (rng());
        gaussianBlurPlane (*slot, 3.0);
        for (size_t i = 0; i < slot->pixelCount(); ++i)
            slot->pixels[i] = static_cast<uint8_t> ((slot->pixels[i] * 4 + (rng() & 255)) / 5);
    }
    return *slot;
}

// A kernel run: (source, target) where the target has the size `scale` times the source's.
struct Kernel
{
    const char* name;
    double scale;
    std::function<void (const SxImageAlphaByte&, SxImageAlphaByte&)> run;
};

// Resampling from the whole source onto the whole target in one mode.
std::function<void (const SxImageAlphaByte&, SxImageAlphaByte&)> resample (SxResampling mode)
{
    return [mode] (const SxImageAlphaByte& a, SxImageAlphaByte& b)
    {
        SxBounds sa{0, 0, static_cast<float> (a.width - 1), static_cast<float> (a.height - 1)};
        SxBounds da{0, 0, static_cast<float> (b.width - 1), static_cast<float> (b.height - 1)};
        drawGrayImageRegion (a, b, sa, da, mode);
    };
}

const Kernel kKernels[] = {
    {"BoxBlur_r5", 1.0, [] (const auto& a, auto& b) { boxBlurPlane (a, b, nullptr, 5.0f); }},
    {"BoxBlur_r40", 1.0, [] (const auto& a, auto& b) { boxBlurPlane (a, b, nullptr, 40.0f); }},
    {"BlurPlane_2_5", 1.0, [] (const auto& a, auto& b) { blurPlane (a, b, 2.5f); }},
    // The edge pipeline smooths with radius 1.75 times its scale of about 1.075.
    {"BlurPlaneSmooth_1_88", 1.0, [] (const auto& a, auto& b) { blurPlaneSmooth (a, b, 1.88f); }},
    // Size 4.2 gives s = 6.67 and sigma 2.0, as the peer's GaussianBlur with sigma 2. The blur works in
    // place and its cost does not depend on the pixels, so it blurs the target again each time.
    {"GaussianBlur_sigma2", 1.0, [] (const auto&, auto& b) { gaussianBlurPlane (b, 4.2); }},
    {"Median_r1", 1.0, [] (const auto& a, auto& b) { medianFilterPlane (a, b, 1); }},
    {"Median_r2", 1.0, [] (const auto& a, auto& b) { medianFilterPlane (a, b, 2); }},
    {"Median_r5", 1.0, [] (const auto& a, auto& b) { medianFilterPlane (a, b, 5); }},
    {"Median_r13", 1.0, [] (const auto& a, auto& b) { medianFilterPlane (a, b, 13); }},
    // Radius 2.86 blurs with r = trunc(2.86 * 1.75 + 0.5) = 5, the peer's 11 x 11 box.
    {"UnsharpMask_r5", 1.0, [] (const auto& a, auto& b) { unsharpMaskPlane (a, b, 2.86, 0.5); }},
    {"ContrastCurve", 1.0, [] (const auto& a, auto& b) { contrastCurvePlane (a, b, 0.1f, 0.4f); }},
    {"Resize_bilinear_half", 0.5, resample (SxResampling::bilinear)},
    {"Resize_bilinear_up2", 2.0, resample (SxResampling::bilinear)},
    {"Resize_bicubic_up2", 2.0, resample (SxResampling::bicubic)},
    {"Resize_box_quarter", 0.25, resample (SxResampling::boxAverage)},
};

void runKernel (benchmark::State& state, const Kernel& k)
{
    const auto& src = inputPlane (static_cast<int> (state.range (0)));
    SxImageAlphaByte dst (static_cast<int> (src.width * k.scale), static_cast<int> (src.height * k.scale));
    sx::setParallelThreadLimit (static_cast<int> (state.range (1)));
    for (auto _ : state)
    {
        k.run (src, dst);
        benchmark::ClobberMemory();
    }
    sx::setParallelThreadLimit (0);
    const double mp = static_cast<double> (src.pixelCount()) / 1.0e6;
    state.counters["s_per_MP"] =
        benchmark::Counter (mp, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const bool registered = []
{
    for (const auto& k : kKernels)
    {
        auto* b = benchmark::RegisterBenchmark (k.name, [&k] (benchmark::State& s) { runKernel (s, k); });
        b->ArgNames ({"size", "threads"});
        for (int size : {0, 1})
            for (int threads : {1, 0})
                b->Args ({size, threads});
        b->Unit (benchmark::kMillisecond)->UseRealTime();
    }
    return true;
}();
} // namespace
