#pragma once
// The open panel for photos: a modal single-file chooser restricted to the photo types, which
// starts in the folder stored under "LastDirectory" (the home folder when none is stored) and,
// after a choice, stores the chosen file's folder there as a plain path and flushes the settings.
// A cancelled panel leaves "LastDirectory" unchanged. Message thread only.
#include <juce_core/juce_core.h>

#include <functional>

namespace sx
{
// The settings key of the panel's folder.
inline const char* const kLastDirectoryKey = "LastDirectory";

// The allowed file types in the panel's order.
juce::StringArray photoOpenPanelTypes();

// The type list as file patterns ("*.NEF;*.nef;..."): upper and lower case of each type, since
// file names on this system are case-sensitive.
juce::String photoOpenPanelPatterns();

struct OpenPanelRequest
{
    juce::String title;
    juce::File startDirectory;
    juce::String patterns;
};

// Shows a panel and returns the chosen file, or a default File when cancelled.
using OpenPanelRunner = std::function<juce::File (const OpenPanelRequest&)>;

// Replaces the panel (tests); an empty function restores the framework's file chooser.
void setOpenPanelRunner (OpenPanelRunner runner);

// Shows the photo open panel; the chosen file, or a default File when cancelled. dialog shows the
// panel when no runner stands in for it (the kit passes its own dialog); without one, the
// framework's file chooser does.
juce::File runPhotoOpenPanel (const OpenPanelRunner& dialog = {});
} // namespace sx
