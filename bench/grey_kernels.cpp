// Speed of the 8-bit plane kernels on a preview-sized plane (1201 x 901) and a 24 MP photo plane
// (6000 x 4000), on one thread and on every core. The counter s_per_MP is the time per megapixel of
// the source plane (printed with SI prefixes: 1.2m = 1.2 ms). /work/shared/bench/peers.py (or
// ../shared/bench/peers.py from the worktree) times the peer library's versions on the same sizes.
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ContrastCurve.h"
#include "imaging/kernels/GaussianBlurPlane.h"
#include "imaging/kernels/MedianFilter.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/PlaneBlurs.h"
#include "imaging/kernels/PlaneOps.h"
#include "imaging/kernels/UnsharpMaskPlane.h"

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
        std::uniform_int_distribution<int> any (0, 255);
        for (size_t i = 0; i < slot->pixelCount(); ++i)
            slot->pixels[i] = static_cast<uint8_t> (any (rng));
        gaussianBlurPlane (*slot, 3.0);
        for (size_t i = 0; i < slot->pixelCount(); ++i)
            slot->pixels[i] = static_cast<uint8_t> ((slot->pixels[i] * 4 + any (rng)) / 5);
    }
    return *slot;
}

// Runs op (source, target) over the plane of range(0) with range(1) threads (0 = every core).
void runPlaneKernel (benchmark::State& state,
                     const std::function<void (const SxImageAlphaByte&, SxImageAlphaByte&)>& op)
{
    const auto& src = inputPlane (static_cast<int> (state.range (0)));
    SxImageAlphaByte dst (src.width, src.height);
    sx::setParallelThreadLimit (static_cast<int> (state.range (1)));
    for (auto _ : state)
    {
        op (src, dst);
        benchmark::ClobberMemory();
    }
    sx::setParallelThreadLimit (0);
    const double mp = static_cast<double> (src.pixelCount()) / 1.0e6;
    state.counters["s_per_MP"] =
        benchmark::Counter (mp, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void sizesAndThreads (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"size", "threads"});
    for (int size : {0, 1})
        for (int threads : {1, 0})
            b->Args ({size, threads});
    b->Unit (benchmark::kMillisecond)->UseRealTime();
}
} // namespace

static void BM_BoxBlur_r5 (benchmark::State& s)
{
    runPlaneKernel (s, [] (const auto& a, auto& b) { boxBlurPlane (a, b, nullptr, 5.0f); });
}
BENCHMARK (BM_BoxBlur_r5)->Apply (sizesAndThreads);

static void BM_BoxBlur_r40 (benchmark::State& s)
{
    runPlaneKernel (s, [] (const auto& a, auto& b) { boxBlurPlane (a, b, nullptr, 40.0f); });
}
BENCHMARK (BM_BoxBlur_r40)->Apply (sizesAndThreads);

static void BM_BlurPlaneSmooth_3_5 (benchmark::State& s)
{
    runPlaneKernel (s, [] (const auto& a, auto& b) { blurPlaneSmooth (a, b, 3.5f); });
}
BENCHMARK (BM_BlurPlaneSmooth_3_5)->Apply (sizesAndThreads);

// Size 4.2 gives s = 6.67 and sigma = 2.0, the peer's GaussianBlur sigma 2.
static void BM_GaussianBlur_sigma2 (benchmark::State& s)
{
    runPlaneKernel (s,
                    [] (const auto& a, auto& b)
                    {
                        sx::copyPlane8 (a.pixels, a.width, b.pixels, b.width, a.width, a.height);
                        gaussianBlurPlane (b, 4.2);
                    });
}
BENCHMARK (BM_GaussianBlur_sigma2)->Apply (sizesAndThreads);

static void BM_Median_r1 (benchmark::State& s)
{
    runPlaneKernel (s, [] (const auto& a, auto& b) { medianFilterPlane (a, b, 1); });
}
BENCHMARK (BM_Median_r1)->Apply (sizesAndThreads);

static void BM_Median_r2 (benchmark::State& s)
{
    runPlaneKernel (s, [] (const auto& a, auto& b) { medianFilterPlane (a, b, 2); });
}
BENCHMARK (BM_Median_r2)->Apply (sizesAndThreads);

static void BM_Median_r5 (benchmark::State& s)
{
    runPlaneKernel (s, [] (const auto& a, auto& b) { medianFilterPlane (a, b, 5); });
}
BENCHMARK (BM_Median_r5)->Apply (sizesAndThreads);

static void BM_Median_r13 (benchmark::State& s)
{
    runPlaneKernel (s, [] (const auto& a, auto& b) { medianFilterPlane (a, b, 13); });
}
BENCHMARK (BM_Median_r13)->Apply (sizesAndThreads);

// Radius 2.86 blurs with r = trunc(2.86 * 1.75 + 0.5) = 5, the peer's 11 x 11 box.
static void BM_UnsharpMask_r5 (benchmark::State& s)
{
    runPlaneKernel (s, [] (const auto& a, auto& b) { unsharpMaskPlane (b, a, 2.86, 0.5); });
}
BENCHMARK (BM_UnsharpMask_r5)->Apply (sizesAndThreads);

static void BM_ContrastCurve (benchmark::State& s)
{
    runPlaneKernel (s, [] (const auto& a, auto& b) { contrastCurvePlane (b, a, 0.1f, 0.4f); });
}
BENCHMARK (BM_ContrastCurve)->Apply (sizesAndThreads);
