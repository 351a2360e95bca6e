#include "support/WaitUntil.h"

#include "support/TestTimeouts.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace sxtest
{
bool waitUntil (const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    const auto end =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (scaledTimeout (timeoutMs));
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        if (messages != nullptr && messages->isThisTheMessageThread())
            messages->runDispatchLoopUntil (pollMs);
        else
            juce::Thread::sleep (pollMs);
    }
    return true;
}

bool retryUntil (const std::function<void()>& action, const std::function<bool()>& condition, int firstWaitMs,
                 int timeoutMs)
{
    const auto end =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (scaledTimeout (timeoutMs));
    const int longestWait = std::max (firstWaitMs, 16000);
    for (int wait = firstWaitMs; juce::Time::getMillisecondCounter() < end;
         wait = std::min (wait * 2, longestWait))
    {
        if (condition())
            return true;
        action();
        if (waitUntil (condition, wait))
            return true;
    }
    return condition();
}
} // namespace sxtest
