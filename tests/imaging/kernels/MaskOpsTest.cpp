#include "imaging/kernels/MaskOps.h"

#include "PlaneTestSupport.h"

#include <functional>

using namespace sxtest;

// Each operation against its per-value definition, on a plane holding every value in rows of an
// odd width (so the vector path's last, partial step is used), on one thread and the baseline
// path and on every core with the widest path.
TEST (MaskOps, ValueMapsFollowTheirDefinitionOnEveryPath)
{
    struct Case
    {
        const char* name;
        std::function<void (SxImageAlphaByte&)> run;
        std::function<int (int)> expected;
    };
    const Case cases[] = {
        {"scale 0.65", [] (auto& p) { chalk::scaleValues (p, 0.65f); },
         [] (int v) { return static_cast<int> (static_cast<float> (v) * 0.65f); }},
        {"scale 0.9", [] (auto& p) { chalk::scaleValues (p, 0.9f); },
         [] (int v) { return static_cast<int> (static_cast<float> (v) * 0.9f); }},
        {"invert", [] (auto& p) { chalk::invertValues (p); }, [] (int v) { return 255 - v; }},
        {"invert, scale 0.8", [] (auto& p) { chalk::invertThenScaleValues (p, 0.8f); },
         [] (int v) { return static_cast<int> (static_cast<float> (255 - v) * 0.8f); }},
        {"invert, scale 0.6", [] (auto& p) { chalk::invertThenScaleValues (p, 0.6f); },
         [] (int v) { return static_cast<int> (static_cast<float> (255 - v) * 0.6f); }},
    };
    const auto source = randomPlane (301, 197, 5, false);
    for (int k = 0; k < 256; ++k)
        source->pixels[k * 7] = static_cast<uint8_t> (k);
    for (const auto& c : cases)
    {
        const auto out = sameForAnyThreadsAndSimd (
            [&]
            {
                auto p = clonePlane (*source);
                c.run (*p);
                return bytes (*p);
            });
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (out[i], c.expected (source->pixels[i])) << c.name << " at " << i;
    }
}

TEST (MaskOps, InvertThenScaleEqualsTheTwoPassesAndEmptyPlanesAreLeftAlone)
{
    const auto source = randomPlane (130, 90, 9);
    auto fused = clonePlane (*source), twoPasses = clonePlane (*source);
    chalk::invertThenScaleValues (*fused, 0.8f);
    chalk::invertValues (*twoPasses);
    chalk::scaleValues (*twoPasses, 0.8f);
    EXPECT_EQ (bytes (*fused), bytes (*twoPasses));

    SxImageAlphaByte empty;
    chalk::invertThenScaleValues (empty, 0.5f);
    chalk::scaleValues (empty, 0.5f);
    EXPECT_EQ (empty.pixels, nullptr);
}
