#pragma once
// The kit's save dialog for files of one type (the project save panel): a file browser in save
// mode, showing folders and files with the extension, in a kit dialog window (ui/SxDialogWindow.h)
// titled with the request's title, with Save and Cancel. The file-name box holds the proposed name
// and has the keyboard focus with its text selected when the dialog opens; no file found in the
// folder later writes its name over what the person typed there. Return in it, or Save,
// confirms what is typed: a name in the folder shown or a relative or absolute path, the extension
// added when the name ends otherwise; a folder is opened in the browser instead, and a name in a
// folder that does not exist is refused with a line saying so. A file that exists is replaced only
// when the "Replace File?" question (ui/SxQuestion.h) is answered with Replace. Escape, Cancel and
// the close button cancel. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

struct SxSaveDialogRequest
{
    juce::String title;
    juce::File folder;         // the folder shown first (the home folder when it is none)
    juce::String proposedName; // the name in the file-name box
    juce::String extension;    // without the dot
};

// Shows the dialog, modal, centred on the component (the screen without one), and returns at once.
// done gets the chosen file, or a default File when the person cancelled.
void sxLaunchSaveDialog (const SxSaveDialogRequest& request, juce::Component* centreAround,
                         std::function<void (const juce::File&)> done);
