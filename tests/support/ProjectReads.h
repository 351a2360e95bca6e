#pragma once
// Waits for the main component's project roads, which read the file on a thread of their own:
// true once the read has been acted on (opened, refused, or asked about).
#include "support/WaitUntil.h"

namespace sxtest
{
template <typename MainComponent>
bool projectReadDone (MainComponent& main)
{
    return waitUntil ([&main] { return !main.isReadingProject(); });
}

// loadProject, waited for: true when the file became the open project.
template <typename MainComponent>
bool loadProjectNow (MainComponent& main, const juce::File& file)
{
    main.loadProject (file);
    return projectReadDone (main) && main.getOpenProjectFile() == file;
}
} // namespace sxtest
