#pragma once
// Keys typed ahead while the program is busy.
//
// While a busy overlay holds the window (an activity window's "Saving...", a render's status), the
// keys the person types reach nothing below it: the board, a text box on it and the shortcuts stay
// as they were. A practised person types on into what comes next, though (a file name after Save
// Image, then Return), so the keys are kept, in order, and handed to the dialog window that opens
// right after the overlay, which types them into its file-name box once that has the keyboard.
// Keys no dialog takes by the time the message loop turns after the overlay went are dropped.
// The quit key quits as the Quit command does (a quit made while a save is under way waits for it,
// platform/SavesUnderWay.h): at once when nothing was typed before it, otherwise in its place after
// the keys typed before it (a path and Return that start a save in the panel, which the quit then
// waits for), and still when no dialog takes the keys. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace sx::typedahead
{
// The Quit command's key (Ctrl+Q).
bool isQuitKey (const juce::KeyPress& key);
// Asks the application to quit, as its Quit command does.
void quit();

// A key typed while a busy overlay holds the window: kept, or the quit asked for now.
void keep (const juce::KeyPress& key);
// The overlay went: what it kept waits for a dialog opened before the message loop turns, and is
// dropped then.
void overlayWent();
// A dialog window opened: takes what was kept (in typing order).
std::vector<juce::KeyPress> take();

// Keys typed after a shortcut whose command runs a moment later (the framework posts it): offered
// to the dialog window that the command may open, which takes them ahead of what was kept.
void offer (std::vector<juce::KeyPress> keys);
// What no dialog took since offer, in order (nothing once one did).
std::vector<juce::KeyPress> takeBackOffered();
} // namespace sx::typedahead
