#pragma once
// Whether the framework's timers run.
//
// Every timer of the framework's is driven by one thread of its own, started when the first timer
// starts. When the system refuses that thread (the per-user thread limit reached, other start-up
// threads holding the last places), no timer ever fires: nothing is repainted and the window
// stays black, menus and alerts never open, and the quit signals' watch never looks. The
// framework tries once.
//
// The check, made on the message thread at the start of the launch, starts a timer of its own and
// waits for it to fire; meanwhile, every kRetryMs, it has the framework try again to start its
// thread (threads of the launch that end free places). Once its timer has fired it is done and
// costs nothing more. When it has not fired after patienceMs and the framework has no such thread,
// the program cannot run with the threads it is allowed, and `failed` is called, once, on the
// message thread. Meanwhile `waiting`, when given, is called at each try, for what must not wait
// for the timers (the quit signals). The check's own waiting does not need the framework's
// timers: a timer of the system's (a timerfd) that the message loop watches wakes it.
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace sx
{
class FrameworkTimerCheck : private juce::Timer
{
public:
    static constexpr int kRetryMs = 50;
    static constexpr int kDefaultPatienceMs = 10000;

    explicit FrameworkTimerCheck (std::function<void()> failed, std::function<void()> waiting = {},
                                  int patienceMs = kDefaultPatienceMs);
    ~FrameworkTimerCheck() override;
    FrameworkTimerCheck (const FrameworkTimerCheck&) = delete;
    FrameworkTimerCheck& operator= (const FrameworkTimerCheck&) = delete;

    // Whether the check's timer has fired: the framework's timers run.
    bool timersRun() const { return fired; }
    // Whether the check has ended (the timers run, or it failed).
    bool isOver() const { return !lookingOn; }
    // A try, made every kRetryMs while the check waits.
    void retry();

private:
    void timerCallback() override;
    void stopWaiting();

    std::function<void()> failed, waiting;
    const juce::uint32 giveUpAt;
    bool lookingOn = false;
    bool fired = false;
    const std::shared_ptr<FrameworkTimerCheck*> self = std::make_shared<FrameworkTimerCheck*> (this);
};

// Whether the framework's timer thread exists in this process (by the name the framework gives it).
bool frameworkTimerThreadExists();
} // namespace sx
