#include "ui/SxQuestion.h"

#include "ui/looks/SxDialogLookAndFeel.h"

namespace
{
// The question's window: it takes the keyboard as soon as it shows, trying for two seconds while
// the window comes up (the keys of a window without the keyboard would go where the pointer is).
class KitQuestionWindow : public juce::AlertWindow, private juce::Timer
{
public:
    KitQuestionWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                       juce::Component* associatedComponent)
        : juce::AlertWindow (title, message, icon, associatedComponent)
    {
        setLookAndFeel (&sxDialogLookAndFeel());
        startTimer (20);
    }
    ~KitQuestionWindow() override { setLookAndFeel (nullptr); }

private:
    void timerCallback() override
    {
        if (isShowing() && !hasKeyboardFocus (true))
        {
            toFront (true);
            grabKeyboardFocus();
        }
        if (hasKeyboardFocus (true) || ++tries > 100)
            stopTimer();
    }

    int tries = 0;
};

// The first letter of a button's text as its key, when no other button's text starts with it.
juce::KeyPress letterKeyOf (const juce::StringArray& buttons, int index)
{
    const auto letter = juce::CharacterFunctions::toLowerCase (buttons[index][0]);
    if (letter == 0)
        return {};
    for (int i = 0; i < buttons.size(); ++i)
        if (i != index && juce::CharacterFunctions::toLowerCase (buttons[i][0]) == letter)
            return {};
    return juce::KeyPress (static_cast<int> (letter));
}
} // namespace

juce::AlertWindow* sxAskQuestion (const juce::String& title, const juce::String& message,
                                  const juce::StringArray& buttons, juce::Component* associatedComponent,
                                  std::function<void (int)> answer, juce::MessageBoxIconType icon)
{
    jassert (!buttons.isEmpty());
    auto* alert = new KitQuestionWindow (title, message, icon, associatedComponent);
    const int last = buttons.size() - 1;
    for (int i = 0; i <= last; ++i)
    {
        // The window ends its modal state with the button's index + 1; Escape without a button
        // of its own would end it with 0.
        const auto mainKey =
            i == 0 ? juce::KeyPress (juce::KeyPress::returnKey)
                   : (i == last ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress());
        alert->addButton (buttons[i], i + 1, mainKey, letterKeyOf (buttons, i));
    }
    alert->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [answer = std::move (answer), last] (int result)
                                {
                                    if (answer)
                                        answer (result <= 0 ? last : result - 1);
                                }),
                            true);
    return alert;
}
