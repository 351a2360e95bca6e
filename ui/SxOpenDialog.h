#pragma once
// The kit's open dialog for the photo open panel (platform/PhotoOpenPanel.h): a file browser of the
// request's types in a kit dialog window (ui/SxDialogWindow.h) titled with the request's title,
// with Open and Cancel. The file-name box has the keyboard focus when it opens. What is typed into
// it names the file whichever way the person confirms (Return, Open): a relative or absolute path
// or a name in the folder shown; a folder is opened in the browser instead, and a file that does
// not exist is refused with a line saying so. A double click on a file opens it. Return in the
// folder box, the file list or on a button works that control alone; anywhere else, Open
// (SxDialogDefaultButton). Runs a modal loop.
#include "platform/PhotoOpenPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The chosen file, or a default File when the person cancels (Cancel, Escape, the close button).
juce::File sxRunOpenDialog (const sx::OpenPanelRequest& request);
