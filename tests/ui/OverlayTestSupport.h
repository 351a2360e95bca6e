#pragma once
// Support for the tests of the kit's overlays: a stand-in main component with a hand-driven clock,
// so that animations advance only when a test steps them.
#include "RenderSupport.h"
#include "TestHost.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxKitClock.h"

#include <gtest/gtest.h>

namespace sxtest
{
struct OverlayFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sx::SxScopedKitClock clock;
    TestKitHost host;

    // Advances the clock in 10 ms steps, stepping the animator each time.
    void run (EaseComponentAnimator& animator, int ms)
    {
        for (int t = 0; t < ms; t += EaseComponentAnimator::timerPeriodMs)
        {
            clock.advance (EaseComponentAnimator::timerPeriodMs);
            animator.timerCallback();
        }
    }

    // Delivers posted messages (change messages, posted callbacks).
    static void deliverMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    bool isModal (juce::Component* c) const { return c->isCurrentlyModal (false); }
};

// Records what a kit control reports.
struct ChangeRecorder : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override
    {
        changed.push_back (c);
        if (onChange)
            onChange (c);
    }
    std::vector<juce::Component*> changed;
    std::function<void (juce::Component*)> onChange;
};
} // namespace sxtest
