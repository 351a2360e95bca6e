#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelForSeams.h"
#include "platform/ThreadRoom.h"
#include "platform/ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace sx
{
namespace
{
thread_local bool insideParallelWork = false;

// How long a thread that ran out of work keeps looking for more before it sleeps. A render runs
// dozens of passes one after another, each split across the pool; a worker asleep between them
// must be woken through the kernel for the next, and the wake-ups, one per job, cost the caller
// more than a pass of a preview takes. Looking on for a moment finds the next pass's jobs without
// them.
constexpr auto kLookOn = std::chrono::microseconds (50);

// How long a pool that could not make all its workers waits before it tries again.
constexpr auto kGrowAgainAfter = std::chrono::seconds (2);

// Calls found () until it holds or kLookOn has passed; whether it held.
template <typename Found> bool lookOn (Found found)
{
    const auto until = std::chrono::steady_clock::now() + kLookOn;
    while (!found())
        if (std::chrono::steady_clock::now() >= until)
            return false;
    return true;
}

class WorkerPool
{
public:
    explicit WorkerPool (ParallelSeams poolSeams)
        : seams (std::move (poolSeams)),
          wanted (
              std::max (0, seams.workers >= 0
                               ? seams.workers
                               : static_cast<int> (std::max (1u, std::thread::hardware_concurrency())) - 1))
    {
    }

    ~WorkerPool()
    {
        {
            std::lock_guard<std::mutex> g (lock);
            stopping = true;
        }
        wake.notify_all();
        for (auto& t : workers)
            t.join();
    }

    // The workers the pool has, after making those it may: none until parallel work first asks,
    // then as many as wanted, but no more than leave kThreadsLeftForOthers of the threads the
    // user may still start (the window's framework needs threads of its own, and so do renders
    // and saves); a thread that cannot be made ends the making. A pool short of workers tries
    // again once kGrowAgainAfter has passed, and meanwhile works with those it has, none included
    // (parallelFor then runs everything on its callers). Never waits: a caller that finds another
    // making workers goes on with those there are.
    int workerCount()
    {
        if (made.load (std::memory_order_acquire) < wanted &&
            std::chrono::steady_clock::now() >= growAgainAt.load())
            grow();
        return made.load (std::memory_order_acquire);
    }

    // Starts a thread of the pool's, or parallelInvoke's (not joinable when none can be made).
    std::thread startThread (std::function<void()> body)
    {
        if (!seams.startThread)
            return startThreadIfPossible ("the kernels' work", std::move (body));
        try
        {
            return seams.startThread (std::move (body));
        }
        catch (const std::system_error&)
        {
            return {};
        }
    }

    // Queues the jobs at once and wakes the sleeping workers with one call. All or none: when the
    // queue cannot take them all (an allocation fails), none stays queued and the failure is
    // thrown again, so that a caller that gives up leaves no job behind that reads its frame.
    void post (std::vector<std::function<void()>>& batch)
    {
        {
            std::lock_guard<std::mutex> g (lock);
            // The lock is held throughout: no worker takes a job of the batch meanwhile.
            const auto before = static_cast<std::ptrdiff_t> (jobs.size());
            try
            {
                for (auto& job : batch)
                {
                    if (seams.queueing)
                        seams.queueing();
                    jobs.push_back (std::move (job));
                }
            }
            catch (...)
            {
                jobs.erase (jobs.begin() + before, jobs.end());
                throw;
            }
            queued.store (static_cast<int> (jobs.size()), std::memory_order_release);
        }
        if (batch.size() == 1)
            wake.notify_one();
        else
            wake.notify_all();
    }

    // Runs queued jobs on the caller until the predicate holds (helps instead of blocking).
    template <typename Pred> void helpUntil (Pred done)
    {
        while (!done())
        {
            lookOn ([&] { return done() || queued.load (std::memory_order_acquire) > 0; });
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> g (lock);
                if (jobs.empty())
                {
                    finished.wait (g, [&] { return done() || !jobs.empty(); });
                    if (jobs.empty())
                        continue;
                }
                job = std::move (jobs.front());
                jobs.pop_front();
                queued.store (static_cast<int> (jobs.size()), std::memory_order_relaxed);
            }
            job();
        }
    }

    void notifyFinished()
    {
        std::lock_guard<std::mutex> g (lock);
        finished.notify_all();
    }

private:
    void grow()
    {
        const std::unique_lock<std::mutex> g (growing, std::try_to_lock);
        if (!g.owns_lock())
            return;
        const int have = made.load();
        const int room = seams.threadsLeft ? seams.threadsLeft (wanted - have + kThreadsLeftForOthers)
                                           : threadsLeftToStart (wanted - have + kThreadsLeftForOthers);
        const int more = std::min (wanted - have, room - kThreadsLeftForOthers);
        try
        {
            workers.reserve (static_cast<size_t> (wanted));
            for (int i = 0; i < more; ++i)
            {
                auto worker = startThread ([this] { run(); });
                if (!worker.joinable())
                    break;
                workers.push_back (std::move (worker));
                made.store (static_cast<int> (workers.size()), std::memory_order_release);
            }
        }
        catch (const std::exception&)
        {
        }
        if (made.load() < wanted)
            growAgainAt.store (std::chrono::steady_clock::now() + kGrowAgainAfter);
    }

    void run()
    {
        insideParallelWork = true;
        for (;;)
        {
            lookOn ([this] { return queued.load (std::memory_order_acquire) > 0 || stopping.load(); });
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> g (lock);
                wake.wait (g, [this] { return stopping || !jobs.empty(); });
                if (stopping && jobs.empty())
                    return;
                job = std::move (jobs.front());
                jobs.pop_front();
                queued.store (static_cast<int> (jobs.size()), std::memory_order_relaxed);
            }
            job();
        }
    }

    const ParallelSeams seams;
    std::mutex lock;
    std::condition_variable wake, finished;
    std::deque<std::function<void()>> jobs;
    // The number of queued jobs, read without the lock by the threads looking for work.
    std::atomic<int> queued{0};
    const int wanted;
    // Held by the one caller making workers; only it touches workers until the pool goes.
    std::mutex growing;
    std::vector<std::thread> workers;
    // The workers made so far, read without a lock.
    std::atomic<int> made{0};
    std::atomic<std::chrono::steady_clock::time_point> growAgainAt{};
    // Set under the lock, so that a worker waiting on wake sees it; read without it while looking on.
    std::atomic<bool> stopping{false};
};

std::unique_ptr<WorkerPool>& poolSlot()
{
    static auto slot = std::make_unique<WorkerPool> (ParallelSeams{});
    return slot;
}

WorkerPool& pool()
{
    return *poolSlot();
}

std::atomic<int> threadLimit{0};
} // namespace

void remakeWorkerPoolForTests (ParallelSeams seams)
{
    auto& slot = poolSlot();
    slot.reset();
    slot = std::make_unique<WorkerPool> (std::move (seams));
}

int parallelThreadCount()
{
    const int limit = threadLimit.load();
    if (limit == 1)
        return 1;
    const int available = pool().workerCount() + 1;
    return limit >= 1 ? std::min (limit, available) : available;
}

void setParallelThreadLimit (int threads)
{
    threadLimit.store (threads);
}

void parallelFor (int begin, int end, int minChunk, const std::function<void (int, int)>& fn)
{
    const int count = end - begin;
    if (count <= 0)
        return;
    minChunk = std::max (1, minChunk);
    const int threads = insideParallelWork ? 1 : parallelThreadCount();
    const int maxChunks = std::max (1, count / minChunk);
    const int chunks = std::min (threads, maxChunks);
    if (chunks <= 1)
    {
        fn (begin, end);
        return;
    }

    std::atomic<int> remaining{chunks - 1};
    // The first exception of any chunk; it leaves on the caller once every chunk has ended, since
    // the chunks still running read this frame.
    std::exception_ptr failure;
    std::mutex failureLock;
    auto runChunk = [&] (int b, int e)
    {
        const bool wasInside = insideParallelWork;
        insideParallelWork = true;
        try
        {
            fn (b, e);
        }
        catch (...)
        {
            const std::lock_guard<std::mutex> g (failureLock);
            if (failure == nullptr)
                failure = std::current_exception();
        }
        insideParallelWork = wasInside;
    };
    auto& p = pool();
    std::vector<std::function<void()>> batch;
    batch.reserve (static_cast<size_t> (chunks - 1));
    for (int c = 1; c < chunks; ++c)
    {
        const int b = begin + static_cast<int> (static_cast<long long> (count) * c / chunks);
        const int e = begin + static_cast<int> (static_cast<long long> (count) * (c + 1) / chunks);
        batch.emplace_back (
            [&, b, e]
            {
                runChunk (b, e);
                if (remaining.fetch_sub (1) == 1)
                    p.notifyFinished();
            });
    }
    p.post (batch);
    runChunk (begin, begin + static_cast<int> (static_cast<long long> (count) / chunks));
    p.helpUntil ([&] { return remaining.load() == 0; });
    if (failure != nullptr)
        std::rethrow_exception (failure);
}

void parallelInvoke (const std::function<void()>& first, const std::function<void()>& second)
{
    if (insideParallelWork || parallelThreadCount() < 2)
    {
        first();
        second();
        return;
    }
    std::exception_ptr secondFailure;
    std::thread other = pool().startThread (
        [&second, &secondFailure]
        {
            try
            {
                second();
            }
            catch (...)
            {
                secondFailure = std::current_exception();
            }
        });
    if (!other.joinable())
    {
        // No thread to be had: both run here, in turn, as with one thread.
        first();
        second();
        return;
    }
    try
    {
        first();
    }
    catch (...)
    {
        other.join();
        throw;
    }
    other.join();
    if (secondFailure != nullptr)
        std::rethrow_exception (secondFailure);
}
} // namespace sx
