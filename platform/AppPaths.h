#pragma once
// Where the application keeps its files, in place of the macOS "Application Support" folder.
//
// Settings live under $XDG_CONFIG_HOME/<app> (default ~/.config/<app>); data (presets, colour
// history, the temporary photo file, the image store) under $XDG_DATA_HOME/<app> (default
// ~/.local/share/<app>). Relative XDG values are ignored, as the XDG rules say. Tests point both at
// a temporary folder with setOverrideRoots.
#include <juce_core/juce_core.h>

namespace sx::paths
{
// The folder for settings files of the named application; created on first use.
juce::File settingsFolder (const juce::String& appName);

// The folder for the application's data files; created on first use.
juce::File dataFolder (const juce::String& appName);

// The running program's own file as the system knows it (/proc/self/exe), whatever name, search
// path or current folder it was started by; a program started as "slatecraft" from the search path
// is still found in its installed folder. Falls back to the framework's answer when the link cannot
// be read.
juce::File executableFile();

// Replaces the two roots (not the app folder below them) until cleared; empty files clear.
void setOverrideRoots (const juce::File& configRoot, const juce::File& dataRoot);
void clearOverrideRoots();
} // namespace sx::paths
