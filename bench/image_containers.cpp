// Costs of the container operations on a preview-sized picture (1201 x 801) and of storing a
// photo-sized one (3000 x 2000) in a property set.
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxPropertySet.h"

#include <benchmark/benchmark.h>

namespace
{
// Times blending, conversion and property-set storage of RGBA pictures, each on inputs built
// before the timed loop. The generator's fixed seed gives equal pixels for equal arguments, so
// runs are comparable and both pictures of a composite start out identical. After its loop, each
// benchmark turns the iteration count into a megapixel rate.
std::unique_ptr<SxImageRgbaBytes> noise (int w, int h, bool smooth)
{
    auto image = std::make_unique<SxImageRgbaBytes> (w, h);
    juce::Random random (1);
    // With smooth set, the third channel is the row number only at width 3000: pixel 6005 gives
    // 6005 / 3000 = 2. Otherwise all 32 bits are random, alpha included.
    for (size_t i = 0; i < image->pixelCount(); ++i)
        image->pixels[i] =
            smooth ? sxPackColor (static_cast<int> (i % 251), 90, static_cast<int> (i / 3000 % 256), 255)
                   : static_cast<SxPackedColor> (random.nextInt());
    return image;
}

void setRate (benchmark::State& state, double megapixels)
{
    // kIsRate divides by elapsed time: 100 iterations of 0.962 MP in 0.5 s show about 192.
    state.counters["MP/s"] = benchmark::Counter (megapixels * static_cast<double> (state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
} // namespace

static void BM_CompositeOverPreview (benchmark::State& state)
{
    auto dest = noise (1201, 801, false);
    auto source = noise (1201, 801, false);
    for (auto _ : state)
    {
        // The destination is not reset, so each pass blends over the previous result.
        dest->compositeOver (*source);
        benchmark::DoNotOptimize (dest->pixels);
    }
    setRate (state, 1201.0 * 801.0 / 1e6);
}
BENCHMARK (BM_CompositeOverPreview)->Unit (benchmark::kMillisecond);

static void BM_CompositeThroughMaskPreview (benchmark::State& state)
{
    auto dest = noise (1201, 801, false);
    auto source = noise (1201, 801, false);
    SxImageAlphaByte mask (1201, 801);
    // 7 and 256 share no factor, so every 256 consecutive pixels cover each mask value once.
    for (size_t i = 0; i < mask.pixelCount(); ++i)
        mask.pixels[i] = static_cast<uint8_t> (i * 7);
    for (auto _ : state)
    {
        dest->compositeThroughMask (*source, mask);
        benchmark::DoNotOptimize (dest->pixels);
    }
    setRate (state, 1201.0 * 801.0 / 1e6);
}
BENCHMARK (BM_CompositeThroughMaskPreview)->Unit (benchmark::kMillisecond);

static void BM_ToJuceImagePreview (benchmark::State& state)
{
    auto image = noise (1201, 801, false);
    for (auto _ : state)
        benchmark::DoNotOptimize (image->toJuceImage());
    setRate (state, 1201.0 * 801.0 / 1e6);
}
BENCHMARK (BM_ToJuceImagePreview)->Unit (benchmark::kMillisecond);

static void BM_StorePhotoInPropertySet (benchmark::State& state)
{
    auto image = noise (3000, 2000, true);
    for (auto _ : state)
    {
        // A new set per iteration keeps entries from piling up; its destruction is timed too.
        SxPropertySet set;
        image->saveToPropertySet (set, "ORIG_IMAGE", false);
        std::unique_ptr<SxImageRgbaBytes> back (
            SxImageRgbaBytes::createFromPropertySet (set, "ORIG_IMAGE", false));
        benchmark::DoNotOptimize (back.get());
    }
    setRate (state, 6.0);
}
BENCHMARK (BM_StorePhotoInPropertySet)->Unit (benchmark::kMillisecond);
