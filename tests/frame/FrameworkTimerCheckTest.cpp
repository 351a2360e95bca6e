// The check of the framework's timers wakes the message loop with a timer of the system's. A round
// of the message loop that finds several descriptors ready calls their callbacks one after the
// other, from copies it keeps; a modal loop run inside an earlier callback (an activity window's
// wait) drops those copies. The check ending meanwhile (its timer fired, or it was deleted) must
// leave nothing freed for the round to call when it goes on.
#include "frame/FrameworkTimerCheck.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

TEST (FrameworkTimerCheck, ARoundThatFoundItsTimerReadyGoesOnSafelyAfterAModalLoopInWhichTheCheckEnded)
{
    const juce::ScopedJuceInitialiser_GUI messageLoop;
    auto check = std::make_unique<sx::FrameworkTimerCheck> ([] {}, [] {}, 60000);
    bool roundWentOn = false;
    juce::MessageManager::callAsync (
        [&]
        {
            check.reset();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2 * sx::FrameworkTimerCheck::kRetryMs);
            // Memory freed meanwhile is used again at once, as the program's next allocations would.
            std::vector<std::string> reuse;
            for (int i = 0; i < 2000; ++i)
                reuse.emplace_back (static_cast<size_t> (16 + i % 64), 'x');
        });
    // The posted call and the check's timer both ready before the loop looks: one round finds both
    // (the timer fires every kRetryMs).
    juce::Thread::sleep (3 * sx::FrameworkTimerCheck::kRetryMs);
    juce::MessageManager::callAsync ([&] { roundWentOn = true; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (8 * sx::FrameworkTimerCheck::kRetryMs);
    EXPECT_TRUE (roundWentOn);
}
