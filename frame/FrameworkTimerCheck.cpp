#include "frame/FrameworkTimerCheck.h"

#include "platform/ThreadRoom.h"

#include <cstdint>

#include <sys/timerfd.h>
#include <unistd.h>

namespace sx
{
bool frameworkTimerThreadExists()
{
    // The name the framework gives its timer thread.
    return processHasThreadNamed ("JUCE Timer");
}

FrameworkTimerCheck::FrameworkTimerCheck (std::function<void()> whenFailed,
                                          std::function<void()> whileWaiting, int patienceMs)
    : failed (std::move (whenFailed)), waiting (std::move (whileWaiting)),
      giveUpAt (juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (patienceMs))
{
    // The first timer of the process makes the framework start its thread.
    startTimer (1);
    fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return; // no way to look on without the framework's timers: they are taken to run
    const itimerspec every{{0, kRetryMs * 1000000L}, {0, kRetryMs * 1000000L}};
    ::timerfd_settime (fd, 0, &every, nullptr);
    // A round of the message loop may call this after another of its callbacks has deleted the
    // check: the callback holds only a weak reference.
    juce::LinuxEventLoop::registerFdCallback (fd,
                                              [check = std::weak_ptr<FrameworkTimerCheck*> (self)] (int)
                                              {
                                                  if (auto held = check.lock())
                                                      (*held)->retry();
                                              });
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
    std::uint64_t expirations = 0;
    [[maybe_unused]] const auto got = ::read (fd, &expirations, sizeof (expirations));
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
    if (fd < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback (fd);
    ::close (fd);
    fd = -1;
}
} // namespace sx
