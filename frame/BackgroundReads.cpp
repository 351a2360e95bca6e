/*
 * A worker thread takes reads from a locked queue one at a time and posts each result to the
 * message thread. There the results line up in arrived and are finished in starting order. The
 * queue, its lock and the two flags live in a shared block that posted calls keep alive, so a call
 * that arrives after the destructor can still find out that it must do nothing.
 */
#include "frame/BackgroundReads.h"

#include "platform/ThreadStart.h"
#include "ui/ModalInput.h"

BackgroundReads::BackgroundReads() : shared (std::make_shared<Shared>())
{
    startThread();
}

bool BackgroundReads::startThread()
{
    if (!thread.joinable())
        thread = sx::startThreadIfPossible ("reading files", [this] { run(); });
    return thread.joinable();
}

BackgroundReads::~BackgroundReads()
{
    stopTimer();
    // Needs no lock, since the posted calls read alive on this same thread; stopping and queue are
    // also used by the worker and do need it.
    shared->alive = false;
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->stopping = true;
        shared->queue.clear();
    }
    shared->wake.notify_one();
    if (thread.joinable())
        thread.join();
}

bool BackgroundReads::start (std::function<Finish()> read)
{
    if (!startThread())
        return false;
    const unsigned serial = ++started;
    auto job = [this, shared = shared, serial, read = std::move (read)]
    {
        Finish finish = read();
        juce::MessageManager::callAsync (
            [this, shared, serial, finish = std::move (finish)]() mutable
            {
                // On the message thread, where this object goes: alive says it is still there.
                if (!shared->alive)
                    return;
                arrived.emplace_back (serial, std::move (finish));
                finishArrived();
            });
    };
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->queue.push_back (std::move (job));
    }
    shared->wake.notify_one();
    return true;
}

void BackgroundReads::finishArrived()
{
    while (!arrived.empty() && !sx::modal::insideNestedLoop())
    {
        auto [serial, finish] = std::move (arrived.front());
        // Taken off the queue before it runs, because finish may itself run a loop in which the
        // timer calls this method again.
        arrived.pop_front();
        finished = serial;
        // Serials count from 1: after three starts and a forget(), reads 1 to 3 are told false and
        // read 4 true.
        if (finish)
            finish (serial > forgottenUpTo);
    }
    if (arrived.empty())
        stopTimer();
    else if (!isTimerRunning())
        startTimer (50);
}

void BackgroundReads::run()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> guard (shared->lock);
            // The condition is checked before sleeping, so a job queued before the wait began is
            // not missed.
            shared->wake.wait (guard, [this] { return shared->stopping || !shared->queue.empty(); });
            if (shared->stopping)
                return;
            job = std::move (shared->queue.front());
            shared->queue.pop_front();
        }
        // Runs with the lock released, so that start() on the message thread does not wait for a
        // slow read.
        job();
    }
}
