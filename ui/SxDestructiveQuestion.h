#pragma once
// The question the kit asks before it destroys something a person made (a file replaced), as the
// desktop's destructive confirmations ask it: an alert with the warning icon, in the kit's dark
// dialog look as every kit question (ui/SxQuestion.h), centred on the component it is raised from,
// with the action's button (say "Replace") and "Cancel".
//
// Cancel is the safe answer and the default one, with the keys of every kit question (ui/SxQuestion.h):
// it has the keyboard focus, Return and Escape press it, and the look draws it as the button Return
// presses. The action is taken only by a click on its button or by its own key, Alt and the
// action's first letter (Alt+R for "Replace"); its button takes no keyboard focus, so neither a
// stray Return nor Tab and Return reach it.
//
// The alert is modal to the whole program, takes the keyboard as it opens and deletes itself once
// answered. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sx
{
// Shows the question and returns at once. answered gets true for the action, false for Cancel (also
// when the alert goes without an answer).
void askBeforeDestroying (const juce::String& title, const juce::String& message, const juce::String& action,
                          juce::Component* associatedComponent, std::function<void (bool)> answered);
} // namespace sx
