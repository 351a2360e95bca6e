/*
 * Polls for a kept quit and runs a callback once when it finds one, and gives alert windows a key
 * listener that starts a quit.
 */
#include "ui/QuitWaitNotice.h"

#include "ui/TypedAhead.h"
#include "platform/SavesUnderWay.h"

#include <utility>

namespace sx
{
juce::String quitWaitsLine()
{
    auto* app = juce::JUCEApplicationBase::getInstance();
    return (app != nullptr ? app->getApplicationName() : juce::String ("The program")) +
           " will close when the save is done.";
}

void QuitWaitNotice::start (std::function<void()> show)
{
    showLine = std::move (show);
    // Checked at once; the 50 ms timer starts only if the callback is still waiting.
    timerCallback();
    if (showLine)
        startTimer (50);
}

void QuitWaitNotice::timerCallback()
{
    if (!showLine || !quitIsWaiting())
        return;
    stopTimer();
    // Emptied before the call, so show runs once per start.
    std::exchange (showLine, nullptr)();
}

namespace
{
class QuitKeyInAlerts : public juce::KeyListener
{
public:
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (!typedahead::isQuitKey (key))
            return false;
        typedahead::quit();
        return true;
    }
};
} // namespace

juce::KeyListener& quitKeyListener()
{
    static auto* listener = new QuitKeyInAlerts();
    return *listener;
}
} // namespace sx
