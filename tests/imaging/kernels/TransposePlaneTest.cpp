// Transposing planes: whole, and a block of rows at a time from a buffer of those rows only.
#include "imaging/kernels/TransposePlane.h"

#include "imaging/kernels/ParallelFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
std::vector<uint8_t> numberedPlane (int width, int height)
{
    std::vector<uint8_t> plane (static_cast<size_t> (width) * static_cast<size_t> (height));
    for (size_t i = 0; i < plane.size(); ++i)
        plane[i] = static_cast<uint8_t> (i * 37 + i / 251);
    return plane;
}

std::vector<uint8_t> transposedByIndex (const std::vector<uint8_t>& src, int width, int height)
{
    std::vector<uint8_t> dst (src.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dst[static_cast<size_t> (x) * static_cast<size_t> (height) + static_cast<size_t> (y)] =
                src[static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)];
    return dst;
}
} // namespace

// Sizes below, at and past the 8 x 8 blocks and the 64-row tiles, on one thread and on all; blocks
// of rows (of uneven heights, given in any order from a buffer holding only them) fill the same
// plane, and a block out of range writes nothing.
TEST (TransposePlane, WholeAndBlocksOfRowsEqualTheIndexRule)
{
    const int sizes[][2] = {{1, 1}, {7, 3}, {8, 8}, {64, 65}, {130, 9}, {201, 173}};
    for (const auto& size : sizes)
    {
        const int w = size[0], h = size[1];
        const auto src = numberedPlane (w, h);
        const auto expected = transposedByIndex (src, w, h);
        for (const int threads : {1, 0})
        {
            sx::setParallelThreadLimit (threads);
            std::vector<uint8_t> whole (src.size(), 0);
            transposePlane (src.data(), w, h, whole.data());
            EXPECT_EQ (whole, expected) << w << "x" << h << " threads " << threads;
        }
        sx::setParallelThreadLimit (0);

        std::vector<uint8_t> blocks (src.size(), 0);
        std::vector<int> cuts = {0};
        for (int step = 1; cuts.back() < h; ++step)
            cuts.push_back (std::min (h, cuts.back() + 13 * step));
        for (size_t c = cuts.size() - 1; c-- > 0;)
        {
            const int y0 = cuts[c], y1 = cuts[c + 1];
            const std::vector<uint8_t> rows (src.begin() + static_cast<std::ptrdiff_t> (y0) * w,
                                             src.begin() + static_cast<std::ptrdiff_t> (y1) * w);
            transposeRows (rows.data(), w, h, y0, y1, blocks.data());
        }
        EXPECT_EQ (blocks, expected) << w << "x" << h;

        const auto before = blocks;
        transposeRows (src.data(), w, h, 0, h + 1, blocks.data());
        transposeRows (src.data(), w, h, -1, 1, blocks.data());
        transposeRows (src.data(), w, h, 1, 1, blocks.data());
        EXPECT_EQ (blocks, before) << w << "x" << h;
    }
}
