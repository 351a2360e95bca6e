// libFuzzer entry over the project reader: the container ("VER3"), the short container ("VER2") and
// the oldest layout (XML text and an "IMAG" chunk), each checked whole before use.
#include "imaging/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String error;
    auto project = sx::project::readProjectData (data, size, error);
    size_t sum = static_cast<size_t> (error.length());
    if (project.has_value())
    {
        sum += static_cast<size_t> (project->photo->width) * static_cast<size_t> (project->photo->height);
        sum += static_cast<size_t> (project->body.getAllProperties().size());
    }
    volatile size_t sink = sum;
    (void)sink;
    return 0;
}
