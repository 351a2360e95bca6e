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

// Replaces the two roots (not the app folder below them) until cleared; empty files clear.
void setOverrideRoots (const juce::File& configRoot, const juce::File& dataRoot);
void clearOverrideRoots();
} // namespace sx::paths
