#pragma once
// BackgroundReads: files read one after another on a thread of their own while the window goes on
// answering, each result acted on back on the message thread in the order the reads were started,
// and never inside a modal loop run within a call (sx::modal::NestedLoop: an activity window's wait,
// a dialog run to its end), whose caller is still under way: such a result waits until the loop
// has ended. A read whose result is no longer wanted (forget(): something else has taken the place
// of what it would open) still reports, so that a failure can be told, but says it is not wanted.
// Message thread only, apart from the reads themselves, which must touch nothing of the interface.
#include <juce_events/juce_events.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class BackgroundReads : private juce::Timer
{
public:
    BackgroundReads();
    // Waits for the read under way; the results of the reads still to come are dropped.
    ~BackgroundReads() override;

    // What a read hands back: the step to take on the message thread with what it found, told
    // whether its result is still wanted.
    using Finish = std::function<void (bool stillWanted)>;
    // Queues read for the thread; its Finish runs on the message thread once it has read, unless
    // this object has gone. False, with nothing queued, when the thread is not there and cannot be
    // started (it is tried again at the next read).
    bool start (std::function<Finish()> read);
    // The reads started so far are no longer wanted.
    void forget() { forgottenUpTo = started; }
    // True from start() until the Finish of every read started has run.
    bool isReading() const { return finished != started; }

private:
    struct Shared
    {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::function<void()>> queue;
        bool stopping = false;
        bool alive = true; // message thread
    };
    void run();
    // Starts the thread unless it runs; false when it cannot be started.
    bool startThread();
    // Runs the Finish of the results that have arrived, in order, while no nested loop runs;
    // looks again shortly for those that must wait.
    void finishArrived();
    void timerCallback() override { finishArrived(); }

    std::shared_ptr<Shared> shared;
    unsigned started = 0, finished = 0, forgottenUpTo = 0;
    std::deque<std::pair<unsigned, Finish>> arrived;
    std::thread thread;
};
