#pragma once
// The decisions of Save Photo that need no window: where the save panel starts, what is stored
// as the last save folder, and which files are laid over white.
#include <juce_core/juce_core.h>

// The settings key of the folder of the last photo saved through the panel.
inline constexpr const char* kLastDirectoryForSaveKey = "LastDirectoryForSave";

// The photo's own folder when useImageLocation is on (and there is a photo); otherwise the stored
// last save folder when it is a full path name as the program stores one; otherwise none (a
// default File: the panel's own default).
juce::File photoSaveStartFolder (const juce::String& lastDirectoryForSave, bool useImageLocation,
                                 const juce::File& photoFile);

// The value stored as the last save folder: the chosen file's folder, without a trailing separator.
juce::String lastDirectoryForSaveValue (const juce::File& chosenFile);

// Whether the chosen file's extension is JPG or JPEG (any case): its transparency is laid over white.
bool savesOntoWhite (const juce::File& chosenFile);
