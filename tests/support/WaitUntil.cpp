#include "support/WaitUntil.h"

#include "support/TestTimeouts.h"

#include <juce_events/juce_events.h>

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
} // namespace sxtest
