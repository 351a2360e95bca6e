#pragma once
// The few names the image core needs from the application: the name of its folder for data
// files (the temporary photo file) and the base name of the resource pack ("<name>.bin").
// The application sets them at start-up; both default to the product name so tests need no host.
#include <juce_core/juce_core.h>

namespace sx
{
struct HostNames
{
    juce::String applicationFolderName { "Slatecraft" };
    juce::String resourcePackName { "Slatecraft" };
};

// The current names (a copy, safe to call from any thread).
HostNames hostNames();

// Replaces the names; call before worker threads start.
void setHostNames (const HostNames& names);
} // namespace sx
