/*
 * Runs parallelPieces over empty, short, negative and large ranges under several thread limits,
 * and checks that each index is visited once and that no piece is below the minimum length when
 * the range allows it.
 */
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelPieces.h"

#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <vector>

TEST (ParallelPieces, CoverEveryIndexOnceInPiecesOfAtLeastTheMinimum)
{
    struct Case
    {
        int begin, end, minChunk, threads;
    };
    const Case cases[] = {{0, 0, 1, 0},    {0, 1, 8, 0},      {3, 10, 64, 0},  {0, 4000, 32, 0},
                          {-5, 995, 7, 3}, {0, 100000, 1, 0}, {0, 4000, 32, 1}};
    for (const auto& c : cases)
    {
        sx::setParallelThreadLimit (c.threads);
        // Pieces may run at the same time, so the counters are atomic; subtracting begin puts
        // index -5 in slot 0.
        std::vector<std::atomic<int>> hits (static_cast<size_t> (c.end - c.begin));
        std::mutex lock;
        int shortest = c.end - c.begin;
        sx::parallelPieces (c.begin, c.end, c.minChunk,
                            [&] (int b, int e)
                            {
                                for (int i = b; i < e; ++i)
                                    hits[static_cast<size_t> (i - c.begin)]++;
                                const std::lock_guard<std::mutex> g (lock);
                                shortest = std::min (shortest, e - b);
                            });
        for (auto& h : hits)
            ASSERT_EQ (h.load(), 1) << c.begin << ".." << c.end;
        // A range shorter than the minimum, such as 3..10 with 64, can't meet it, so only its
        // coverage is checked.
        if (c.end - c.begin >= c.minChunk)
        {
            EXPECT_GE (shortest, c.minChunk) << c.begin << ".." << c.end;
        }
    }
    sx::setParallelThreadLimit (0);
}
