#pragma once
// BackgroundReads: files read on threads of their own while the window goes on answering, each
// result acted on back on the message thread. Only the latest read counts: starting another, or
// forget(), drops what an earlier one finds (one that has not begun yet skips its work). Message
// thread only, apart from the reads themselves, which must touch nothing of the interface.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class BackgroundReads
{
public:
    BackgroundReads();
    // Waits for the reads still running; their results are dropped.
    ~BackgroundReads();

    // What a read hands back: the step to take on the message thread with what it found.
    using Finish = std::function<void()>;
    // Runs read on a thread of its own, then its Finish on the message thread, unless a later
    // read started, forget() was called or this object went meanwhile.
    void start (std::function<Finish()> read);
    // Drops the result of the read under way.
    void forget();
    // True from start() until the latest read's Finish has run (or it was forgotten).
    bool isReading() const { return reading; }

private:
    struct Shared
    {
        std::atomic<unsigned> latest{0};
        bool alive = true; // message thread
    };
    struct Running
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void joinFinished();

    std::shared_ptr<Shared> shared;
    std::vector<Running> running;
    bool reading = false;
};
