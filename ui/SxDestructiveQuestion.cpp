#include "ui/SxDestructiveQuestion.h"

#include "ui/SxQuestion.h"

namespace sx
{
void askBeforeDestroying (const juce::String& title, const juce::String& message, const juce::String& action,
                          juce::Component* associatedComponent, std::function<void (bool)> answered)
{
    jassert (action.isNotEmpty()); // the action needs a text, whose first letter is its key
    auto& look = associatedComponent != nullptr ? associatedComponent->getLookAndFeel()
                                                : juce::LookAndFeel::getDefaultLookAndFeel();
    // The look makes the window (its colours, its icon) without buttons; the question adds them
    // with the keys of every kit question.
    auto* alert = look.createAlertWindow (title, message, {}, {}, {}, juce::MessageBoxIconType::WarningIcon,
                                          0, associatedComponent);
    jassert (alert != nullptr);
    sxPoseQuestion (alert, {{action, true}, {"Cancel", false}},
                    [answered = std::move (answered)] (int answer)
                    {
                        if (answered)
                            answered (answer == 0);
                    });
}
} // namespace sx
