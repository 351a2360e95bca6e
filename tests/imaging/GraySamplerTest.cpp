#include "imaging/GraySampler.h"

#include "imaging/SxImageAlphaByte.h"

#include <gtest/gtest.h>

namespace
{
// 4 x 3: a step from 0 to 255 between columns 1 and 2 in row 0, a ramp in row 1, a constant row 2.
SxImageAlphaByte makePlane()
{
    SxImageAlphaByte p (4, 3);
    const uint8_t v[] = {0, 0, 255, 255, 10, 20, 30, 40, 77, 77, 77, 77};
    std::copy (std::begin (v), std::end (v), p.pixels);
    return p;
}
} // namespace

TEST (GraySampler, ModesAtKnownPositions)
{
    const auto p = makePlane();
    using enum SxGraySampling;
    struct Case
    {
        SxGraySampling mode;
        float x, y;
        int expected;
    };
    const Case cases[] = {
        {byIndex, 1.0f, 1.0f, 20},         // index trunc(1 * 4 + 1) = 5
        {byIndex, 3.9f, 0.0f, 255},        // index 3
        {bilinear, 1.5f, 0.0f, 127},       // (0 * 128 + 255 * 128 + 127) >> 8
        {bilinear, 1.0f, 0.5f, 10},        // (0 * 128 + 20 * 128 + 127) >> 8
        {bilinear, 3.0f, 2.0f, 77},        // last column and row: no neighbour beyond the edge
        {clampedNearest, -4.0f, 9.0f, 77}, // clamped to (0, 2)
        {clampedNearest, 2.7f, 1.2f, 30},
        {bicubic, 1.5f, 0.0f, 128}, // Keys weights -1/16, 9/16, 9/16, -1/16 give 127.5, plus 0.5
        {bicubic, 2.0f, 1.0f, 30},  // on a pixel the kernel is 1 there and 0 at every other tap
        {bicubic, 0.0f, 0.0f, 0},
        {bicubic, 1.25f, 1.0f, 23}, // the cubic keeps a ramp linear: 22.5, plus 0.5
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (sampleGrayImage (p, c.mode, c.x, c.y), c.expected)
            << "mode " << int (c.mode) << " at " << c.x << "," << c.y;
    }
}
