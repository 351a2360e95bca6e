#include "imaging/kernels/BrushDabs.h"

#include "imaging/SxImageAlphaByte.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Mask
{
    std::vector<uint8_t> bytes;
    int width, height;
    Mask (int w, int h, uint8_t v) : bytes (static_cast<size_t> (w * h), v), width (w), height (h) {}
    DabMask view() const { return {bytes.data(), width, height, width}; }
};

DabPlane planeOf (SxImageAlphaByte& img)
{
    return {img.pixels, img.width, img.height, img.width};
}

SxImageAlphaByte filled (int w, int h, uint8_t v)
{
    SxImageAlphaByte img (w, h);
    std::memset (img.pixels, v, img.pixelCount());
    return img;
}
} // namespace

// One dab of a 1 x 1 mask on one pixel: the per-pixel arithmetic of both kernels.
TEST (BrushDabs, PerPixelArithmetic)
{
    struct Case
    {
        bool erase;
        int target, mask, clip;
        float weight, level;
        int expected;
    };
    const Case cases[] = {
        // stamp: level is the value
        {false, 0, 255, -1, 1.0f, 255, 255},
        {false, 77, 255, -1, 1.0f, 255, 255},
        {false, 0, 255, -1, 1.0f, 128, 128},
        {false, 128, 255, -1, 1.0f, 128, 191}, // a second identical dab
        {false, 40, 255, 0, 1.0f, 255, 40},    // clip 0: skipped
        {false, 40, 0, 255, 1.0f, 255, 40},    // mask 0: skipped
        {false, 0, 255, 128, 1.0f, 255, 128},  // a = round255(128 * 255) = 128
        {false, 0, 128, 128, 1.0f, 255, 64},   // a = round255(128 * 128) = 64
        {false, 0, 255, -1, 0.5f, 200, 100},   // w = trunc(200 * 0.5)
        {false, 0, 100, -1, 1.0f, 200, 78},    // v = trunc(100 / 255 * 200) = 78
        {false, 0, 255, -1, 3.0f, 200, 255},   // weights above 1: w held at 255
        // erase: level is the amount
        {true, 255, 255, -1, 1.0f, 0.35f, 165},
        {true, 50, 255, -1, 1.0f, 0.35f, 0},
        {true, 200, 255, 128, 1.0f, 0.5f, 136}, // 200 - 128 * 0.5
        {true, 200, 255, -1, 0.5f, 0.35f, 155}, // 200 - 255 * 0.35 * 0.5 = 155.375
        {true, 10, 255, -1, 1.0f, -2.0f, 255},  // negative amounts add, up to 255
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte target = filled (1, 1, static_cast<uint8_t> (c.target));
        SxImageAlphaByte clip = filled (1, 1, static_cast<uint8_t> (c.clip < 0 ? 0 : c.clip));
        const Mask mask (1, 1, static_cast<uint8_t> (c.mask));
        const uint8_t* clipBytes = c.clip < 0 ? nullptr : clip.pixels;
        const SxDabPoint p{0.5f, 0.5f, c.weight};
        if (c.erase)
            eraseDab (mask.view(), clipBytes, planeOf (target), p, c.level);
        else
            stampDab (mask.view(), clipBytes, planeOf (target), p, static_cast<uint8_t> (c.level));
        EXPECT_EQ (target.pixels[0], c.expected) << (c.erase ? "erase " : "stamp ") << c.target << " mask "
                                                 << c.mask << " clip " << c.clip << " level " << c.level;
    }
}

// Which target columns a 4-wide, 1-high dab touches on a 6-wide target, by centre x.
TEST (BrushDabs, PlacementTruncatesTowardZeroAndDropsWhatFallsOutside)
{
    struct Case
    {
        float x;
        const char* touched;
    };
    const Case cases[] = {
        {3.0f, ".XXXX."},  {3.9f, ".XXXX."},  {4.0f, "..XXXX"},
        {0.0f, "XX...."},  {-0.5f, "XX...."}, // -2.5 truncates to -2, not -3
        {-1.0f, "X....."},                    // the mask's last column lands on column 0
        {-2.0f, "......"}, {8.0f, "......"},  {7.9f, ".....X"},
        {NAN, "......"},   {1e30f, "......"}, {-1e30f, "......"},
    };
    const Mask mask (4, 1, 255);
    for (const auto& c : cases)
    {
        SxImageAlphaByte target (6, 1);
        stampDab (mask.view(), nullptr, planeOf (target), {c.x, 0.5f, 1.0f}, 255);
        std::string touched;
        for (int x = 0; x < 6; ++x)
            touched += target.pixels[x] != 0 ? 'X' : '.';
        EXPECT_EQ (touched, c.touched) << "x = " << c.x;
    }
}

TEST (BrushDabs, MaskLargerThanTargetCoversItWhereItHasCoverage)
{
    // A 9 x 9 mask with a 2-pixel empty rim, centred on a 3 x 3 target: its covered 5 x 5 core
    // reaches past every edge, so the whole target is painted.
    Mask mask (9, 9, 0);
    for (int y = 2; y < 7; ++y)
        for (int x = 2; x < 7; ++x)
            mask.bytes[static_cast<size_t> (y * 9 + x)] = 255;
    SxImageAlphaByte target (3, 3);
    stampDab (mask.view(), nullptr, planeOf (target), {1.5f, 1.5f, 1.0f}, 200);
    for (size_t i = 0; i < target.pixelCount(); ++i)
        EXPECT_EQ (target.pixels[i], 200);
}
