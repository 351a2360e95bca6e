#include "imaging/kernels/ParallelFor.h"

#include <gtest/gtest.h>
#include <atomic>
#include <vector>

TEST (ParallelFor, CoversEveryIndexOnceForManyShapes)
{
    struct Case { int begin, end, minChunk, limit; };
    const Case cases[] = { { 0, 0, 1, 0 }, { 0, 1, 1, 0 }, { 5, 6, 64, 0 }, { 0, 1000, 1, 0 },
                           { 0, 1000, 300, 0 }, { -7, 993, 16, 3 }, { 0, 4001, 1, 1 } };
    for (const auto& c : cases)
    {
        sx::setParallelThreadLimit (c.limit);
        std::vector<std::atomic<int>> hits (static_cast<size_t> (c.end - c.begin));
        sx::parallelFor (c.begin, c.end, c.minChunk, [&] (int b, int e) {
            for (int i = b; i < e; ++i)
                hits[static_cast<size_t> (i - c.begin)]++;
        });
        for (auto& h : hits)
            ASSERT_EQ (h.load(), 1) << c.begin << ".." << c.end;
    }
    sx::setParallelThreadLimit (0);
}

TEST (ParallelFor, NestedCallsRunInlineAndComplete)
{
    std::atomic<int> total { 0 };
    sx::parallelFor (0, 64, 1, [&] (int b, int e) {
        for (int i = b; i < e; ++i)
            sx::parallelFor (0, 100, 1, [&] (int bb, int ee) { total += ee - bb; });
    });
    EXPECT_EQ (total.load(), 6400);
}
