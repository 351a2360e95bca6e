#include "platform/SavesUnderWay.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <utility>

namespace sx
{
namespace
{
// Atomic only so that a signal's handler may read them (quitMomentNow); changed on the message
// thread alone.
std::atomic<int> running{0};
std::atomic<int> failures{0};
static_assert (std::atomic<int>::is_always_lock_free);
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
    {
        quitKept = nullptr;
        ++failures;
    }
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

QuitMoment quitMomentNow() noexcept
{
    return {running.load(), failures.load()};
}

bool quitWaitsForSaves (std::function<void()> quit, QuitMoment madeAt)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // A save under way when the quit was made has failed since, and said so: the quit is let go
    // as if it had been kept then.
    if (madeAt.savesUnderWay > 0 && failures.load() != madeAt.savesFailed)
        return true;
    return quitWaitsForSaves (std::move (quit));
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
