#include "imaging/kernels/ParallelFor.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>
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

// Both pieces run once each and their own parallelFor calls complete, side by side or in turn; in
// turn (first, then second, on the caller) with one thread and inside parallel work; an exception
// comes out after both have ended.
TEST (ParallelFor, InvokeRunsBothPiecesInEveryMode)
{
    const auto caller = std::this_thread::get_id();
    for (int limit : {0, 1, 2})
    {
        sx::setParallelThreadLimit (limit);
        std::atomic<int> total{0};
        std::vector<int> order;
        std::thread::id firstOn, secondOn;
        auto piece = [&] (int id, std::thread::id& on)
        {
            on = std::this_thread::get_id();
            sx::parallelFor (0, 1000, 1, [&] (int b, int e) { total += e - b; });
            if (limit == 1)
                order.push_back (id);
        };
        sx::parallelInvoke ([&] { piece (1, firstOn); }, [&] { piece (2, secondOn); });
        EXPECT_EQ (total.load(), 2000) << limit;
        EXPECT_EQ (firstOn, caller);
        if (limit == 1)
        {
            EXPECT_EQ (secondOn, caller);
            EXPECT_EQ (order, (std::vector<int>{1, 2}));
        }
    }
    sx::setParallelThreadLimit (0);

    std::atomic<int> nested{0};
    sx::parallelFor (0, 8, 1,
                     [&] (int b, int e)
                     {
                         for (int i = b; i < e; ++i)
                         {
                             const auto here = std::this_thread::get_id();
                             sx::parallelInvoke ([&] { nested += here == std::this_thread::get_id(); },
                                                 [&] { nested += here == std::this_thread::get_id(); });
                         }
                     });
    EXPECT_EQ (nested.load(), 16) << "inside parallel work both run on the calling thread";

    std::atomic<bool> secondDone{false};
    EXPECT_THROW (sx::parallelInvoke ([] { throw std::runtime_error ("first"); },
                                      [&]
                                      {
                                          std::this_thread::sleep_for (std::chrono::milliseconds (20));
                                          secondDone = true;
                                      }),
                  std::runtime_error);
    if (sx::parallelThreadCount() > 1)
    {
        EXPECT_TRUE (secondDone.load()) << "the exception waits for the other piece";
    }
}

// An allocation that fails in one chunk, on the caller or on a worker, ends that chunk only: the
// other chunks (which read the call's frame) run to their end before the failure comes out on the
// caller, and the pool takes work again afterwards.
TEST (ParallelFor, AFailureInAnyChunkComesOutOnTheCallerOnceEveryChunkHasEnded)
{
    const int threads = sx::parallelThreadCount();
    if (threads < 2)
        GTEST_SKIP() << "one thread: every chunk runs on the caller";
    const auto caller = std::this_thread::get_id();
    for (const bool onWorker : {true, false})
    {
        std::atomic<bool> thrown{false}, workerStarted{false};
        std::atomic<int> ended{0};
        std::atomic<long> work{0};
        auto chunk = [&] (int b, int)
        {
            const bool here = std::this_thread::get_id() == caller;
            if (!here)
                workerStarted = true;
            // The caller's chunk waits until a worker has a chunk, so that one fails there.
            if (b == 0)
                while (!workerStarted.load())
                    std::this_thread::yield();
            if (here != onWorker && !thrown.exchange (true))
                throw std::bad_alloc();
            // The others go on after the failure, with work left to do.
            while (!thrown.load())
                std::this_thread::yield();
            for (int i = 0; i < 2000000; ++i)
                work += i & 1;
            ++ended;
        };
        bool caught = false;
        try
        {
            sx::parallelFor (0, threads, 1, chunk);
        }
        catch (const std::bad_alloc&)
        {
            caught = true;
            EXPECT_EQ (ended.load(), threads - 1) << (onWorker ? "on a worker" : "on the caller");
        }
        EXPECT_TRUE (caught) << (onWorker ? "on a worker" : "on the caller");
        std::atomic<int> total{0};
        sx::parallelFor (0, 1000, 1, [&] (int b, int e) { total += e - b; });
        EXPECT_EQ (total.load(), 1000);
    }
}
