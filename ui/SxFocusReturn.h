#pragma once
// Keyboard focus back to the main component when a modal panel, dialog window, call-out or
// pop-over goes. One watcher per process, for the main component that started it.
//
// The program's shortcuts are key mappings of the main component: they work only while the main
// component, or a component inside it, holds the keyboard focus in the active window. A dialog
// window that closes leaves the focus with no window of the program (without a window manager, on
// the root window), and a kit overlay that goes leaves it on the main window itself or on nothing.
// Whenever that happens the main window is made active again and the canvas (the main component
// while the canvas is not showing) takes the focus. A check runs, after the going component is
// gone:
//   - when the last modal panel of the kit's protocol ends (SxKitHost::closeModalPanel),
//   - when the focus moves to nothing or onto the main window itself, and
//   - when a modal component in a window of its own (a pop-up menu, a dialog window) that was up
//     at an earlier check ends.
// It leaves the focus alone while it is inside the main window, while a modal component in a window
// of its own is up (that window keeps it), and when another program took it: the main window is
// only activated when the main window still had the system's focus, when a window of this
// program that held the focus has gone, or when the system's focus is on no window at all (where
// it falls back when a pop-up menu the person clicked goes). Keys reach a kit overlay that is
// modal inside the main window through the framework's modal redirection. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class SxKitHost;

// From now on the keyboard focus returns to host's main component (its canvas) as described above.
// The frame calls it once its window is built; a second call for the same host does nothing, one
// for another host replaces the watcher.
void sxStartReturningKeyboardFocus (SxKitHost& host);
// Ends it, when host is the one being watched (the host's destructor calls it).
void sxStopReturningKeyboardFocus (const SxKitHost& host);
// A modal panel of the kit's protocol ended (SxKitHost::closeModalPanel): the focus is checked once
// the message loop runs again.
void sxModalPanelEnded();

// A kit overlay that answers keys of its own (Escape, Return) takes the keyboard focus, and with
// it the system's focus for its window, as it shows: its keys reach it however it came up (from a
// menu that closed, after a dialog window went, at the end of a task in the background). Nothing
// happens while it does not show. Its going gives the focus back as described above.
void sxTakeKeyboardFocus (juce::Component& overlay);

class SxFocusReturn : private juce::FocusChangeListener, private juce::AsyncUpdater
{
public:
    explicit SxFocusReturn (SxKitHost& host);
    ~SxFocusReturn() override;
    SxFocusReturn (const SxFocusReturn&) = delete;
    SxFocusReturn& operator= (const SxFocusReturn&) = delete;

    const SxKitHost& watchedHost() const { return host; }
    // Asks for a check once the message loop runs again.
    void checkSoon() { triggerAsyncUpdate(); }
    // The check itself: gives the focus back when the rules above say so.
    void returnFocusIfLost();

private:
    void globalFocusChanged (juce::Component* focused) override;
    // A modal component in a window of its own is up: the check runs again when its modal state
    // ends.
    void checkWhenModalEnds (juce::Component& modal);
    void handleAsyncUpdate() override { returnFocusIfLost(); }

    SxKitHost& host;
    // The window other than the main one that held the focus last, while it exists.
    juce::Component::SafePointer<juce::Component> otherWindow;
    bool otherWindowHadFocus = false;
    // The modal component whose end is awaited, while it exists.
    juce::Component::SafePointer<juce::Component> watchedModal;
};
