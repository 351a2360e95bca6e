#pragma once
// The program's own windows as a test finds and answers them from inside, without real input: a
// window by its title (a dialog window, a question), a part of it, and a question answered by a
// click on one of its buttons.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sxtest
{
// The window of type T and that title while it shows.
template <typename T> T* shownWindow (const juce::String& title)
{
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* window = dynamic_cast<T*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == title && window->isShowing())
                return window;
    return nullptr;
}

// The first component of type T at or under root that is accepted.
template <typename T> T* partOf (juce::Component& root, const std::function<bool (T&)>& accept)
{
    if (auto* t = dynamic_cast<T*> (&root); t != nullptr && accept (*t))
        return t;
    for (auto* child : root.getChildren())
        if (auto* found = partOf<T> (*child, accept))
            return found;
    return nullptr;
}

// Clicks the button of that text in the window of that title; false while there is none.
inline bool answerWith (const juce::String& title, const juce::String& answer)
{
    auto* window = shownWindow<juce::TopLevelWindow> (title);
    auto* button = window != nullptr ? partOf<juce::Button> (*window, [&] (juce::Button& b)
                                                             { return b.getButtonText() == answer; })
                                     : nullptr;
    if (button != nullptr)
        button->triggerClick();
    return button != nullptr;
}
} // namespace sxtest
