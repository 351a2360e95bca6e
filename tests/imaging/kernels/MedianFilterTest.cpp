#include "imaging/kernels/MedianFilter.h"

#include "PlaneTestSupport.h"

#include <algorithm>

using namespace sxtest;

namespace
{
// The median from its definition: the (t + 1)-th smallest of the (2r + 1)^2 clamped window values.
std::vector<uint8_t> referenceMedian (const std::vector<uint8_t>& src, int w, int h, int stride, int ch,
                                      int r)
{
    std::vector<uint8_t> out (src.size(), 0);
    std::vector<uint8_t> window;
    const size_t t = 2 * static_cast<size_t> (r) * r + 2 * static_cast<size_t> (r);
    for (int c = 0; c < ch; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                window.clear();
                for (int j = -r; j <= r; ++j)
                    for (int i = -r; i <= r; ++i)
                        window.push_back (src[static_cast<size_t> (std::clamp (y + j, 0, h - 1) * stride +
                                                                   std::clamp (x + i, 0, w - 1) * ch + c)]);
                std::nth_element (window.begin(), window.begin() + static_cast<long> (t), window.end());
                out[static_cast<size_t> (y * stride + x * ch + c)] = window[t];
            }
    return out;
}

std::vector<uint8_t> runMedian (const std::vector<uint8_t>& src, int w, int h, int stride, int ch, int r,
                                uint64_t budget)
{
    std::vector<uint8_t> dst (src.size(), 0);
    medianFilter (src.data(), dst.data(), w, h, stride, stride, r, ch, budget);
    return dst;
}
} // namespace

TEST (MedianFilter, MatchesDefinitionForSizesRadiiAndStripes)
{
    // Widths and heights of 1 and 2 (smaller than most radii), odd sizes, and budgets that force
    // stripes of 16 to 20 columns as well as the standard 512 KiB.
    const int sizes[][2] = {{1, 1},   {1, 9},   {9, 1},   {2, 2},    {2, 11},  {11, 2},
                            {13, 11}, {40, 33}, {97, 23}, {31, 120}, {257, 29}};
    for (const auto& s : sizes)
        for (int r : {0, 1, 2, 3, 5, 8, 13, 14})
        {
            const int w = s[0], h = s[1];
            const auto plane = randomPlane (w, h, static_cast<unsigned> (w * 100 + h + r), (w + r) % 2 == 0);
            const auto src = bytes (*plane);
            const auto expected = referenceMedian (src, w, h, w, 1, r);
            for (uint64_t budget : {uint64_t{0x80000}, uint64_t{276} * static_cast<uint64_t> (2 * r + 20)})
            {
                const auto got =
                    sameForAnyThreadsAndSimd ([&] { return runMedian (src, w, h, w, 1, r, budget); });
                ASSERT_EQ (got, expected) << w << "x" << h << " r " << r << " budget " << budget;
            }
        }
}

TEST (MedianFilter, LongRunsAndAlternatingBinsOfTheMedian)
{
    // Pictures whose medians stay in one block of 16 values for long stretches (far beyond 32
    // pixels), step between two neighbouring blocks every few pixels (15 | 16, 31 | 32), or climb
    // through the blocks: the fine counts of a block are then carried along a stretch, taken up again
    // after a short detour, or counted afresh.
    const int w = 300, h = 24;
    const auto pattern = [] (int kind, int x, int y) -> uint8_t
    {
        switch (kind)
        {
            case 0: return (x * 7 + y * 3) % 23 == 0 ? 200 : 40;           // flat with specks
            case 1: return ((x / 3 + y / 2) % 2) ? 16 : 15;                // blocks 0 and 1 by turns
            case 2: return static_cast<uint8_t> ((x / 5) % 2 ? 31 + (y & 1) : 32 - (x & 1)); // 1 and 2
            default: return static_cast<uint8_t> (std::min (255, x * 255 / 260 + (x * y) % 5)); // a ramp
        }
    };
    for (int kind = 0; kind < 4; ++kind)
        for (int r : {3, 9})
        {
            std::vector<uint8_t> src (static_cast<size_t> (w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    src[static_cast<size_t> (y * w + x)] = pattern (kind, x, y);
            const auto got = sameForAnyThreadsAndSimd ([&] { return runMedian (src, w, h, w, 1, r, 0x80000); });
            ASSERT_EQ (got, referenceMedian (src, w, h, w, 1, r)) << "pattern " << kind << " r " << r;
        }
}

TEST (MedianFilter, InterleavedChannelsAndStridesFilterEachChannelAlone)
{
    for (int ch : {2, 3, 4})
        for (int r : {1, 2, 6})
        {
            const int w = 37, h = 21, stride = w * ch + 5;
            const auto plane = randomPlane (stride, h, static_cast<unsigned> (ch * 10 + r));
            const auto src = bytes (*plane);
            auto expected = referenceMedian (src, w, h, stride, ch, r);
            const auto got =
                sameForAnyThreadsAndSimd ([&] { return runMedian (src, w, h, stride, ch, r, 0x80000); });
            // Bytes past each row's pixels are not written.
            for (int y = 0; y < h; ++y)
                for (int x = w * ch; x < stride; ++x)
                    ASSERT_EQ (got[static_cast<size_t> (y * stride + x)], 0);
            ASSERT_EQ (got, expected) << "channels " << ch << " r " << r;
        }
}

TEST (MedianFilter, LargeRadiiUseWideCountsAndStayDefined)
{
    // Radii beyond the 8-bit column counts (128 and up) and far beyond the plane: the window then
    // holds mostly copies of the edges, which the multiplicity counts must weigh right.
    struct Case
    {
        int w, h, r;
    };
    for (const auto& c : {Case{3, 300, 130}, Case{300, 2, 128}, Case{6, 5, 150}})
    {
        const auto src = bytes (*randomPlane (c.w, c.h, static_cast<unsigned> (c.r), false));
        EXPECT_EQ (sameForAnyThreadsAndSimd ([&] { return runMedian (src, c.w, c.h, c.w, 1, c.r, 0x80000); }),
                   referenceMedian (src, c.w, c.h, c.w, 1, c.r))
            << c.w << "x" << c.h << " r " << c.r;
    }
    // A radius of a million on 3 x 2 (rows 10 90 200 / 40 7 120): every window is almost all corner
    // copies. At (0, 0) the counts are 7: r, 10: (r + 1)^2, 40: r (r + 1), ... so the running count
    // first exceeds t = 2r^2 + 2r at 40; at (1, 0) it reaches exactly t after 40 and exceeds it at 90.
    const std::vector<uint8_t> src = {10, 90, 200, 40, 7, 120};
    EXPECT_EQ (runMedian (src, 3, 2, 3, 1, 1000000, 0x80000),
               (std::vector<uint8_t>{40, 90, 120, 40, 40, 120}));
}

TEST (MedianFilter, PlaneWrapperSpotsAndInPlace)
{
    // A lone bright pixel and a bright corner vanish at radius 1; a step edge stays in place.
    auto spot = uniformPlane (5, 5, 0);
    spot->set (2, 2, 255);
    spot->set (0, 0, 255);
    medianFilterPlane (*spot, *spot, 1);
    EXPECT_EQ (bytes (*spot), bytes (*uniformPlane (5, 5, 0)));

    auto step = uniformPlane (20, 9, 0);
    for (int y = 0; y < 9; ++y)
        for (int x = 10; x < 20; ++x)
            step->set (x, y, 255);
    for (int r : {1, 3, 7, 12})
    {
        SxImageAlphaByte out (20, 9);
        medianFilterPlane (*step, out, r);
        EXPECT_EQ (bytes (out), bytes (*step)) << r;
    }

    const auto src = randomPlane (64, 48, 9);
    for (int r : {0, 1, 4})
    {
        SxImageAlphaByte separate (64, 48);
        medianFilterPlane (*src, separate, r);
        auto inPlace = clonePlane (*src);
        medianFilterPlane (*inPlace, *inPlace, r);
        EXPECT_EQ (bytes (*inPlace), bytes (separate)) << r;
    }

    // Empty planes and a source smaller than the target change nothing.
    SxImageAlphaByte empty;
    auto target = uniformPlane (3, 3, 5);
    medianFilterPlane (empty, *target, 2);
    medianFilterPlane (*uniformPlane (2, 3, 9), *target, 2);
    EXPECT_EQ (bytes (*target), bytes (*uniformPlane (3, 3, 5)));
}
