#include "ui/SxDestructiveQuestion.h"

#include "ui/SxQuestion.h"

namespace sx
{
void askBeforeDestroying (const juce::String& title, const juce::String& message, const juce::String& action,
                          juce::Component* associatedComponent, std::function<void (bool)> answered)
{
    jassert (action.isNotEmpty()); // the action needs a text, whose first letter is its key
    sxAskQuestion (
        title, message, {{action, true}, {"Cancel", false}}, associatedComponent,
        [answered = std::move (answered)] (int answer)
        {
            if (answered)
                answered (answer == 0);
        },
        juce::MessageBoxIconType::WarningIcon);
}
} // namespace sx
