#pragma once
// The program's settings and data folders, kept in a temporary folder of their own for as long as
// the object lives, so that a benchmark or a generator never writes into the person's.
#include "platform/AppPaths.h"

#include <juce_core/juce_core.h>

struct DataRoots
{
    juce::TemporaryFile root;
    DataRoots()
    {
        root.getFile().createDirectory();
        sx::paths::setOverrideRoots (root.getFile().getChildFile ("config"),
                                     root.getFile().getChildFile ("data"));
    }
    ~DataRoots()
    {
        sx::paths::clearOverrideRoots();
        root.getFile().deleteRecursively();
    }
};
