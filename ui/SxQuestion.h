#pragma once
// A question in the kit's dark dialog look (ui/looks/SxDialogLookAndFeel.h): an alert window with a
// title, a message, the icon asked for and the buttons given, left to right. Return presses the
// first (drawn as the kit's blue pill), Escape the last; a button whose first letter no other
// button's starts with is also pressed by that letter. The alert is modal, centred on the
// associated component (the screen without one), and takes the keyboard as it shows; when it goes,
// the keyboard returns to the main window (ui/SxFocusReturn.h). Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Shows the question and returns at once; answer gets the index of the button pressed (Escape
// answers with the last). The alert deletes itself once answered; the pointer is for looking at it
// meanwhile.
juce::AlertWindow* sxAskQuestion (const juce::String& title, const juce::String& message,
                                  const juce::StringArray& buttons, juce::Component* associatedComponent,
                                  std::function<void (int)> answer,
                                  juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon);
