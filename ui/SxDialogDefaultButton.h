#pragma once
// SxDialogDefaultButton: the button that Return presses in a kit dialog (Save, Open, Print).
//
// Return presses it only when no control that uses Return has the keyboard focus: in a text box, a
// combo box (Return opens its list), a list or tree (the file browser's), or any other button,
// Return works that control alone and never this button as well. Anywhere else in the dialog (the
// dialog itself, a slider, a label) Return presses it as the key goes down. A disabled button, or
// one behind another modal window (an alert the dialog raised), is not pressed.
//
// The framework's own button shortcut (Button::addShortcut) is not used for this: it watches the
// key's state from the window and clicks when Return comes up after it went down, whichever
// control took the press, so Return in a combo box opened the list and pressed Save as soon as the
// list had closed.
//
// The kit's dialog look draws it in the default button's blue (sxDrawsAsReturnButton) while no other
// button of its window has the keyboard focus (Return presses that one then). Message thread only.
#include "ui/FocusDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxDialogDefaultButton : public juce::TextButton
{
public:
    explicit SxDialogDefaultButton (const juce::String& text);
    ~SxDialogDefaultButton() override;

    // Whether Return with the keyboard focus on that component belongs to a control: the component,
    // or one of its parents inside this button's window, is a text box, a combo box, a list, a tree
    // or a button other than this one. False for none (no focus).
    bool isReturnUsedBy (const juce::Component* focused) const;

    // Return without modifiers, pressed in this button's window, that no control used: presses the
    // button and returns true. Any other key, or Return that a control uses: false.
    bool returnReachedWindow (const juce::KeyPress& key);

    void parentHierarchyChanged() override;

private:
    struct WindowKeys; // listens to the keys that reach the window
    std::unique_ptr<WindowKeys> windowKeys;
    juce::Component::SafePointer<juce::Component> keySource;
    SxRepaintsOnFocusChange drawnAsDefault{*this}; // not while another button has the focus
};
