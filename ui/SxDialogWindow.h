#pragma once
// The kit's dialog windows: framework dialog windows in the kit's dark look
// (ui/looks/SxDialogLookAndFeel.h), with a title bar of their own that shows the title with or
// without a window manager, Escape working as the close button, centred on the given component.
// When one closes, the keyboard goes back to the main component (ui/SxFocusReturn.h).
//
// And what the file dialogs share: the browser's file-name box, which takes the keyboard focus with
// its text selected when the dialog opens (typing replaces the proposed name), and the file that
// the text typed into it names, however the person confirms it. Message thread only.
#include "ui/FocusDrawing.h"
#include "ui/ModalInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx
{
// The window the kit's dialogs show in: the framework's dialog window, set up from the launch
// options as the framework sets up its own, but for the keyboard focus the window itself receives.
// The window system hands a new window the focus a while after it comes up (on a busy machine,
// after the dialog has focused its first control), and the framework then gives it to the window,
// where typed keys do nothing. This window passes it on to the control named with passFocusTo, and
// so does it with the focus a click on its background would give it. A file dropped on a window
// it blocks goes to that window's drop target when it takes blocked drops (ModalInput.h).
//
// A file dialog takes the keys typed ahead while a busy overlay held the window before it
// (ui/TypedAhead.h), and those typed while its file-name box did not have the keyboard yet, and
// types them into the box once the box has it and its text is selected (FileNameBoxFocus). The
// quit key quits in every kit dialog, as in the main window (a save under way is waited for).
class DialogFrame : public SxModalHooks<juce::DialogWindow>
{
public:
    explicit DialogFrame (juce::DialogWindow::LaunchOptions& options);
    ~DialogFrame() override;

    void passFocusTo (juce::Component& control);
    void focusGained (FocusChangeType cause) override;
    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress& key) override;

    // The file-name box has the keyboard, its text selected: the keys kept for it are typed there,
    // in order, and from now on keys go where the focus is.
    void typeKeptKeysInto (juce::TextEditor& box);

private:
    // Keys typed before the name box had the keyboard: kept for the box, ahead of the window's
    // own listeners (the default button's Return would confirm a name not typed yet).
    struct KeysForNameBox : juce::KeyListener
    {
        explicit KeysForNameBox (DialogFrame& f) : frame (f) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
        DialogFrame& frame;
    };

    juce::Component::SafePointer<juce::Component> focusTarget;
    std::vector<juce::KeyPress> keptKeys;
    bool waitsForNameBox = false; // a file dialog whose name box has not had the keys yet
    KeysForNameBox keysForNameBox{*this};
};

// True while a window of its own waits, modal, for the person's answer: a kit dialog window (a file
// panel, the Save Image or print panel) or an alert window (a question).
bool dialogIsUp();

// Shows the options' content in a kit dialog window, modal, and returns at once; the window deletes
// itself when its modal state ends.
juce::DialogWindow* launchDialogWindow (juce::DialogWindow::LaunchOptions& options);

// The same in a modal loop; the result the modal state ended with (0 for the close button).
int runDialogWindow (juce::DialogWindow::LaunchOptions& options);

// The browser's file-name box (the framework's browser holds it as its one text-editor child);
// null when there is none.
juce::TextEditor* fileNameBox (juce::FileBrowserComponent& browser);

// Puts name into the browser's file-name box. Not through the browser's own setFileName: while
// the folder is still being read, that leaves a file of the name to be selected once it is found,
// and the selection then writes its name over whatever the person has typed meanwhile.
void showFileName (juce::FileBrowserComponent& browser, const juce::String& name);

// Gives a browser's file-name box the keyboard focus with its whole text selected, as soon as the
// browser's window can take it (tried for two seconds while the window comes up), and makes it the
// control a DialogFrame passes the focus on to. Once the box has the keyboard, or a key reaches it
// first (the window gave it the focus on its own), its text is selected, once, and the keys the
// dialog kept for it are typed there before that key: typing replaces the proposed name, in the
// order the person typed. A member of the dialog's content, so that it goes with it.
class FileNameBoxFocus : private juce::Timer, private juce::KeyListener
{
public:
    void start (juce::FileBrowserComponent& browser);
    ~FileNameBoxFocus() override;

private:
    void timerCallback() override;
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
    // The box has the keyboard: its text selected, the kept keys typed (once).
    void settle();

    juce::Component::SafePointer<juce::TextEditor> box;
    int tries = 0;
    bool settled = false;
};

// The browser's listing of its folder, which runs on the framework's thread of the browser's own.
// When that thread could not be started (the process at its thread limit) the folder shows no file
// at all: the list says so instead ("no thread could be started"; a name typed still works), and
// the thread is started again every half second until it runs, when the folder is listed. A member
// of the dialog's content, so that it goes with it.
class FolderListingWatch : private juce::Timer
{
public:
    void start (juce::FileBrowserComponent& browser);
    ~FolderListingWatch() override;

    // Whether the list says it cannot list the folder.
    bool toldNotListing() const { return note != nullptr; }

private:
    void timerCallback() override;
    bool listingRuns();

    juce::Component::SafePointer<juce::FileBrowserComponent> browser;
    std::unique_ptr<juce::Label> note;
};

// Rings the browser's file list while it has the keyboard focus: the framework's list draws none.
void ringFileList (SxFocusRings& rings, juce::FileBrowserComponent& browser);

// Lays out a file dialog's content in bounds: the browser above a row that holds a line for
// problems on the left and the cancel and confirming buttons (90 wide) on the right.
void layOutFileDialog (juce::Rectangle<int> bounds, juce::FileBrowserComponent& browser, juce::Label& problem,
                       juce::Button& cancel, juce::Button& confirm);

// The file that text typed into the file-name box names while the browser shows folder: an
// absolute path, one that starts with "~" (a home folder), or a relative one taken against the
// folder. "." and ".." are resolved as the system resolves them (".." after a symbolic link to a
// folder leads to the parent of the folder the link names), as names on the command line are.
// Surrounding spaces are dropped; empty text names nothing (a default File).
juce::File fileForTypedText (const juce::File& folder, const juce::String& typed);
} // namespace sx
