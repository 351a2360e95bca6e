#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelForSeams.h"
#include "support/RefusedThreads.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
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

namespace
{
// The worker pool made again with seams for the length of a test, and the product's pool after it.
struct PoolWithSeams
{
    explicit PoolWithSeams (sx::ParallelSeams seams) { sx::remakeWorkerPoolForTests (std::move (seams)); }
    ~PoolWithSeams() { sx::remakeWorkerPoolForTests ({}); }
    PoolWithSeams (const PoolWithSeams&) = delete;
    PoolWithSeams& operator= (const PoolWithSeams&) = delete;
};

// Makes threads until made of them run, then fails as std::thread does when no thread can be made.
std::function<std::thread (std::function<void()>)> threadsUpTo (int made)
{
    auto started = std::make_shared<std::atomic<int>> (0);
    return [started, made] (std::function<void()> body)
    {
        if (started->fetch_add (1) >= made)
            throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
        return std::thread (std::move (body));
    };
}
} // namespace

// A pool that could make only some of its threads, or none, works with those it has; and
// parallelInvoke, when its thread cannot be made, runs both pieces in turn on the caller.
TEST (ParallelFor, APoolShortOfThreadsWorksWithThoseItHas)
{
    const auto caller = std::this_thread::get_id();
    for (const int made : {2, 0})
    {
        SCOPED_TRACE (std::to_string (made) + " of 4 threads made");
        const PoolWithSeams pool ({4, threadsUpTo (made), {}, {}});
        EXPECT_EQ (sx::parallelThreadCount(), made + 1);
        std::vector<std::atomic<int>> hits (1000);
        std::mutex lock;
        std::set<std::thread::id> threads;
        sx::parallelFor (0, 1000, 1,
                         [&] (int b, int e)
                         {
                             for (int i = b; i < e; ++i)
                                 hits[static_cast<size_t> (i)]++;
                             const std::lock_guard<std::mutex> g (lock);
                             threads.insert (std::this_thread::get_id());
                         });
        for (auto& h : hits)
            ASSERT_EQ (h.load(), 1);
        EXPECT_LE (threads.size(), static_cast<size_t> (made + 1));

        std::thread::id firstOn, secondOn;
        sx::parallelInvoke ([&] { firstOn = std::this_thread::get_id(); },
                            [&] { secondOn = std::this_thread::get_id(); });
        EXPECT_EQ (firstOn, caller);
        EXPECT_EQ (secondOn, caller);
    }
}

// A batch of chunks that the pool's queue cannot take whole (an allocation of the queue fails at
// its first, second or last job): nothing of the call runs, on any thread, once its failure has
// come out on the caller, and the pool takes work again.
TEST (ParallelFor, ABatchTheQueueCannotTakeLeavesNoJobBehind)
{
    for (const int failingJob : {1, 2, 3})
    {
        SCOPED_TRACE ("job " + std::to_string (failingJob) + " of 3");
        int queued = 0;
        const PoolWithSeams pool ({3,
                                   {},
                                   [&]
                                   {
                                       if (++queued == failingJob)
                                           throw std::bad_alloc();
                                   },
                                   {}});
        static std::atomic<int> chunksOfFailedCall;
        chunksOfFailedCall = 0;
        EXPECT_THROW (sx::parallelFor (0, 4, 1, [] (int, int) { ++chunksOfFailedCall; }), std::bad_alloc);
        EXPECT_EQ (chunksOfFailedCall.load(), 0);

        // The next call's jobs queue behind anything the failed call left: once it has returned,
        // every such job has run, and each index of this call was covered once.
        std::vector<std::atomic<int>> hits (4);
        sx::parallelFor (0, 4, 1,
                         [&] (int b, int e)
                         {
                             for (int i = b; i < e; ++i)
                                 hits[static_cast<size_t> (i)]++;
                         });
        for (auto& h : hits)
            EXPECT_EQ (h.load(), 1);
        EXPECT_EQ (chunksOfFailedCall.load(), 0);
    }
}

namespace
{
// Every index of [0, count) covered once by a parallelFor.
void expectEachIndexOnce (int count)
{
    std::vector<std::atomic<int>> hits (static_cast<size_t> (count));
    sx::parallelFor (0, count, 1,
                     [&] (int b, int e)
                     {
                         for (int i = b; i < e; ++i)
                             hits[static_cast<size_t> (i)]++;
                     });
    for (auto& h : hits)
        ASSERT_EQ (h.load(), 1);
}
} // namespace

// Near the per-user thread limit the pool takes no thread before parallel work asks for one, and
// then leaves four of those the user may still start to the rest of the program (the window's
// framework starts its timer thread after the first render's work has begun); far from it, it
// makes every worker it wants.
TEST (ParallelFor, APoolNearTheThreadLimitLeavesRoomForTheRestOfTheProgram)
{
    const struct
    {
        int left, threads;
    } cases[] = {{0, 1}, {3, 1}, {6, 3}, {12, 9}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.left) + " threads left to the user");
        // The system's side of the limit, and what the pool is told of it.
        sxtest::RefusedThreads refused (c.left);
        const PoolWithSeams pool ({8, {}, {}, [left = c.left] (int asked) {
                                       return std::min (asked, left - sxtest::RefusedThreads::startedSoFar());
                                   }});
        EXPECT_EQ (sxtest::RefusedThreads::startedSoFar(), 0) << "threads made before any parallel work";
        expectEachIndexOnce (1000);
        EXPECT_EQ (sx::parallelThreadCount(), c.threads);
        EXPECT_GE (c.left - sxtest::RefusedThreads::startedSoFar(), std::min (c.left, 4));
    }
}

// A pool that could make none of its workers (the user's other programs held every thread the
// limit allows) runs the work on its callers, and makes its workers once threads can be had again.
TEST (ParallelFor, APoolThatCouldMakeNoWorkerMakesThemOnceThreadsCanBeHad)
{
    const PoolWithSeams pool ({4, {}, {}, {}});
    {
        const sxtest::RefusedThreads refused;
        EXPECT_EQ (sx::parallelThreadCount(), 1);
        expectEachIndexOnce (100);
    }
    EXPECT_TRUE (sxtest::waitUntil ([] { return sx::parallelThreadCount() == 5; }));
    expectEachIndexOnce (1000);
}
