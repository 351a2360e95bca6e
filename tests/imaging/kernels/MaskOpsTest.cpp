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

// The fade against its definition where the mask keeps (255), cuts (0) and mixes, in runs that
// start anywhere in a row of odd width: a mask of wide bands of 255 and 0 with a noisy band
// between, and every (value, mask value) pair, among them those whose product is a multiple of
// 255 (where the double's rounding decides the byte).
TEST (MaskOps, FadeFollowsItsDefinitionInRunsAndBetweenThem)
{
    const int w = 301, h = 230;
    const auto plane = randomPlane (w, h, 3, false);
    const auto mask = randomPlane (w, h, 4, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int band = (x + 3 * y) % 97;
            if (band < 40)
                mask->set (x, y, 255);
            else if (band < 70)
                mask->set (x, y, 0);
        }
    for (int k = 0; k < 65536; ++k)
    {
        plane->pixels[k] = static_cast<uint8_t> (k & 255);
        mask->pixels[k] = static_cast<uint8_t> (k >> 8);
    }
    const auto out = sameForAnyThreadsAndSimd (
        [&]
        {
            auto p = clonePlane (*plane);
            chalk::fadeValues (*p, *mask);
            return bytes (*p);
        });
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], static_cast<int> (plane->pixels[i] * (mask->pixels[i] / 255.0))) << "at " << i;
}
