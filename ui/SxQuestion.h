#pragma once
// The kit's questions: an alert window with a title, a message, the icon asked for and its answers as
// buttons, left to right. Every question of the kit takes its keys the same way (sxPoseQuestion):
//
// - An answer that keeps what the person has (a safe one) takes the keyboard focus. The question
//   opens with the focus on the first safe answer (trying for two seconds while the window comes
//   up, since the keys of a window without the keyboard would go where the pointer is); Tab and
//   Shift+Tab move it round the safe answers. The answer with the focus is drawn as the chosen one
//   (the kit's blue pill; the first safe answer while none has it) and Return presses it, so what
//   Return presses is always what is drawn.
// - An answer that discards or replaces something (say "No" to saving, or "Replace") takes no
//   keyboard focus and is taken only by a click on it or by Alt and its first letter: never by
//   Return, Tab then Return, Escape or a plain letter.
// - Escape, and closing the window, answer with the last safe answer.
// - A safe answer whose first letter no other answer's starts with is also taken by that letter,
//   with or without Alt.
// - Every answer that Alt and its first letter take shows that letter underlined on its button, as
//   the desktop's dialogs show their mnemonics (Replace with its R).
// - A key answers once it is released, with the modifiers, while the question is still up, so that
//   no release of it lands in the window below.
//
// The alert is modal to the whole program and deletes itself once answered. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

struct SxQuestionAnswer
{
    juce::String text;
    bool discards = false; // throws away or replaces what the person has
};

// Adds the answers to the alert (made without buttons) as its buttons, makes it modal and returns at
// once; answered gets the index of the answer taken. At least one answer must be safe.
void sxPoseQuestion (juce::AlertWindow* alert, const std::vector<SxQuestionAnswer>& answers,
                     std::function<void (int)> answered);

// A question in the kit's dark dialog look (ui/looks/SxDialogLookAndFeel.h), centred on the associated
// component (the screen without one); when it goes, the keyboard returns to the main window
// (ui/SxFocusReturn.h). Returns at once; the pointer is for looking at the alert meanwhile.
juce::AlertWindow* sxAskQuestion (const juce::String& title, const juce::String& message,
                                  const std::vector<SxQuestionAnswer>& answers,
                                  juce::Component* associatedComponent, std::function<void (int)> answer,
                                  juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon);
