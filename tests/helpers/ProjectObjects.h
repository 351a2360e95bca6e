#pragma once
// How many placed objects the board of a project file holds, as the file stores them.
#include "effects/chalkboard/StoredObjectCount.h"
#include "imaging/ProjectFile.h"

namespace sxtest
{
// The objects stored on the project's board; -1 when the project or its board does not read.
inline int objectsInProject (const juce::File& project)
{
    juce::String error;
    const auto read = sx::project::readProjectFile (project, error);
    if (!read.has_value())
        return -1;
    const auto count = countStoredObjects (read->body.getValue ("EffectDictionary1"), 500);
    return count.has_value() ? count->held : -1;
}
} // namespace sxtest
