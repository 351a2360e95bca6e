#include "platform/SavesUnderWay.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace sx
{
namespace
{
int running = 0;
std::function<void()> quitKept;
} // namespace

SaveUnderWay::SaveUnderWay()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++running;
}

void SaveUnderWay::end()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (std::exchange (ended, true))
        return;
    if (--running == 0 && quitKept)
        juce::MessageManager::callAsync (std::exchange (quitKept, nullptr));
}

void SaveUnderWay::fail()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (!ended)
        quitKept = nullptr;
    end();
}

int savesUnderWay()
{
    return running;
}

bool quitIsWaiting()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return quitKept != nullptr;
}

bool quitWaitsForSaves (std::function<void()> quit)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (running == 0)
        return false;
    quitKept = std::move (quit);
    return true;
}
} // namespace sx
