#include "ui/SxDestructiveQuestion.h"

namespace sx
{
namespace
{
constexpr int cancelAnswer = 0;
constexpr int actionAnswer = 1;
} // namespace

juce::KeyPress destructiveActionKey (const juce::String& action)
{
    return juce::KeyPress (static_cast<int> (juce::CharacterFunctions::toLowerCase (action[0])),
                           juce::ModifierKeys::altModifier, 0);
}

void askBeforeDestroying (const juce::String& title, const juce::String& message, const juce::String& action,
                          juce::Component* associatedComponent, std::function<void (bool)> answered)
{
    jassert (action.isNotEmpty()); // the action needs a text, whose first letter is its key
    auto& look = associatedComponent != nullptr ? associatedComponent->getLookAndFeel()
                                                : juce::LookAndFeel::getDefaultLookAndFeel();
    // The look makes the window (its colours, its icon) without buttons; the buttons are added here
    // with the keys of a destructive question rather than the framework's (Return for the first).
    auto* alert = look.createAlertWindow (title, message, {}, {}, {}, juce::MessageBoxIconType::WarningIcon,
                                          0, associatedComponent);
    jassert (alert != nullptr);
    alert->addButton (action, actionAnswer, destructiveActionKey (action));
    alert->addButton ("Cancel", cancelAnswer, juce::KeyPress (juce::KeyPress::returnKey),
                      juce::KeyPress (juce::KeyPress::escapeKey));
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == action)
            button->setWantsKeyboardFocus (false);
    alert->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [answered = std::move (answered)] (int result)
                                {
                                    if (answered)
                                        answered (result == actionAnswer);
                                }),
                            true);
}
} // namespace sx
