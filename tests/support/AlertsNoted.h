#pragma once
// A main component of the given class that notes the alerts it would show, each as
// "title: message", instead of showing them: a test reads what the person was told without an
// alert sheet in the way of what it does next.
#include <juce_core/juce_core.h>

namespace sxtest
{
template <class Component> class AlertsNoted : public Component
{
public:
    void showErrorAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.add (title + ": " + message);
    }

    juce::StringArray alerts;
};
} // namespace sxtest
