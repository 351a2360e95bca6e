#include "frame/FrameworkTimerCheck.h"

#include "platform/ThreadRoom.h"

#include <cstdint>
#include <utility>

#include <sys/timerfd.h>
#include <unistd.h>

namespace sx
{
bool frameworkTimerThreadExists()
{
    // The name the framework gives its timer thread.
    return processHasThreadNamed ("JUCE Timer");
}

namespace
{
// The system's timer (a timerfd) that wakes the message loop for the check waiting now. Made and
// given to the message loop once, and taken back only when the framework shuts down: a round of the
// message loop keeps copies of the callbacks of the descriptors it found ready, and calls them one
// after the other; a modal loop run inside an earlier one of them (an activity window's wait) drops
// those copies, and the round, going on afterwards, would call a callback taken back meanwhile
// through freed memory (SIGSEGV, long after the check was over). Idle, the timer is disarmed and
// its callback does nothing.
class CheckWakeUp : private juce::DeletedAtShutdown
{
public:
    static CheckWakeUp& get()
    {
        static CheckWakeUp* made = nullptr;
        if (made == nullptr)
            made = new CheckWakeUp (made);
        return *made;
    }

    bool usable() const { return fd >= 0; }

    // Calls the check every periodMs from now (the one check waiting: a later one takes its place).
    void arm (std::weak_ptr<FrameworkTimerCheck*> check, long periodMs)
    {
        waiting = std::move (check);
        const itimerspec every{{0, periodMs * 1000000L}, {0, periodMs * 1000000L}};
        ::timerfd_settime (fd, 0, &every, nullptr);
    }

    void disarm (const std::shared_ptr<FrameworkTimerCheck*>& check)
    {
        if (waiting.lock() != check)
            return;
        waiting.reset();
        const itimerspec never{};
        ::timerfd_settime (fd, 0, &never, nullptr);
    }

private:
    explicit CheckWakeUp (CheckWakeUp*& instance) : instance (instance)
    {
        fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return;
        juce::LinuxEventLoop::registerFdCallback (fd,
                                                  [this] (int)
                                                  {
                                                      std::uint64_t expirations = 0;
                                                      [[maybe_unused]] const auto got =
                                                          ::read (fd, &expirations, sizeof (expirations));
                                                      if (auto held = waiting.lock())
                                                          (*held)->retry();
                                                  });
    }

    ~CheckWakeUp() override
    {
        // The framework shuts down: no round of its message loop is under way.
        if (fd >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (fd);
            ::close (fd);
        }
        instance = nullptr;
    }

    CheckWakeUp*& instance;
    int fd = -1;
    std::weak_ptr<FrameworkTimerCheck*> waiting;
};
} // namespace

FrameworkTimerCheck::FrameworkTimerCheck (std::function<void()> whenFailed,
                                          std::function<void()> whileWaiting, int patienceMs)
    : failed (std::move (whenFailed)), waiting (std::move (whileWaiting)),
      giveUpAt (juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (patienceMs))
{
    // The first timer of the process makes the framework start its thread.
    startTimer (1);
    auto& wakeUp = CheckWakeUp::get();
    if (!wakeUp.usable())
        return; // no way to look on without the framework's timers: they are taken to run
    wakeUp.arm (self, kRetryMs);
    lookingOn = true;
}

FrameworkTimerCheck::~FrameworkTimerCheck()
{
    stopWaiting();
}

void FrameworkTimerCheck::timerCallback()
{
    fired = true;
    stopTimer();
    stopWaiting();
}

void FrameworkTimerCheck::retry()
{
    if (fired)
        return stopWaiting();
    // A framework thread that exists but is starved on a very busy machine is waited for.
    if (static_cast<int> (juce::Time::getMillisecondCounter() - giveUpAt) >= 0 &&
        !frameworkTimerThreadExists())
    {
        stopTimer();
        stopWaiting();
        if (failed != nullptr)
            failed();
        return;
    }
    // Without its thread the framework tries to start it again; with it, this only calls timers
    // that are due.
    juce::Timer::callPendingTimersSynchronously();
    if (waiting != nullptr)
        waiting();
}

void FrameworkTimerCheck::stopWaiting()
{
    if (!std::exchange (lookingOn, false))
        return;
    CheckWakeUp::get().disarm (self);
}
} // namespace sx
