/*
 * Answers time reads from the living scoped clock's own counter, whose destructor must clear the
 * pointer before that counter disappears.
 */
#include "ui/SxKitClock.h"

namespace sx
{
namespace
{
const juce::uint32* fakeNow = nullptr;
}

juce::uint32 kitMilliseconds()
{
    return fakeNow != nullptr ? *fakeNow : juce::Time::getMillisecondCounter();
}

SxScopedKitClock::SxScopedKitClock (juce::uint32 startMs) : now (startMs)
{
    jassert (fakeNow == nullptr);
    fakeNow = &now;
}

SxScopedKitClock::~SxScopedKitClock()
{
    fakeNow = nullptr;
}
} // namespace sx
