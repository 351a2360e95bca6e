/*
 * Polls a condition against a deadline in milliseconds. Both waits share one polling loop and
 * differ only in whether an ended program cuts it short. The retry runs its action between such
 * waits and asks about ended programs itself, because a plain false does not say why a wait gave
 * up.
 */
#include "support/WaitUntil.h"

#include "support/ProcessLaunch.h"
#include "support/TestTimeouts.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <optional>

namespace sxtest
{
namespace
{
enum class EndedPrograms
{
    stopTheWait,
    ignored
};

// Once a program that the waits watch has ended: the condition looked at once more (what the
// program did before it ended counts), and when it still does not hold, the test failed with how
// the program ended, once.
std::optional<bool> afterAnEndedProgram (const std::function<bool()>& condition)
{
    if (!aWatchedProgramHasEnded())
        return std::nullopt;
    if (condition())
        return true;
    if (const auto report = untoldEndReport(); !report.empty())
        ADD_FAILURE() << report;
    // False ends the wait, whereas the empty optional above lets it go on.
    return false;
}

bool pollUntil (const std::function<bool()>& condition, int timeoutMs, int pollMs, EndedPrograms ended)
{
    const auto end =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (scaledTimeout (timeoutMs));
    // The condition comes before the deadline, so one that already holds succeeds even with a
    // limit of 0.
    while (!condition())
    {
        if (ended == EndedPrograms::stopTheWait)
            if (const auto held = afterAnEndedProgram (condition))
                return *held;
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        // Asking without creating keeps a wait from making a message manager as a side effect;
        // with none, the thread sleeps.
        auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        if (messages != nullptr && messages->isThisTheMessageThread())
            messages->runDispatchLoopUntil (pollMs);
        else
            juce::Thread::sleep (pollMs);
    }
    return true;
}
} // namespace

bool waitUntil (const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    return pollUntil (condition, timeoutMs, pollMs, EndedPrograms::stopTheWait);
}

bool waitUntilIgnoringEndedPrograms (const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    return pollUntil (condition, timeoutMs, pollMs, EndedPrograms::ignored);
}

bool retryUntil (const std::function<void()>& action, const std::function<bool()>& condition, int firstWaitMs,
                 int timeoutMs)
{
    const auto end =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (scaledTimeout (timeoutMs));
    const int longestWait = std::max (firstWaitMs, 16000);
    // The deadline is checked only between tries, so the last may overrun it: unscaled defaults
    // wait 3, 6, 12, 16, 16 and 16 s, 69 in all.
    for (int wait = firstWaitMs; juce::Time::getMillisecondCounter() < end;
         wait = std::min (wait * 2, longestWait))
    {
        if (condition())
            return true;
        action();
        if (waitUntil (condition, wait))
            return true;
        // Without this, each wait after a program's end would return at once and the action would
        // repeat without pause until the deadline.
        if (const auto held = afterAnEndedProgram (condition))
            return *held;
    }
    return condition();
}
} // namespace sxtest
