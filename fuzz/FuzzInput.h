#pragma once
// How a fuzz target hands its input to a reader that takes a file (or a socket, or a database):
// every step is checked. A target whose input never reaches its reader (a temporary folder that
// does not exist, a full disk, no socket) runs millions of inputs over the same few branches and
// passes, fuzzing nothing; such a target stops with an error instead.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sxfuzz
{
// Stops the fuzzer with an error: why says what failed.
[[noreturn]] inline void stopUnreached (const juce::String& why)
{
    std::fprintf (stderr, "fuzz target stopped: %s, so its input would not reach the reader\n",
                  why.toRawUTF8());
    std::exit (1);
}

// Stops the fuzzer unless done.
inline void require (bool done, const juce::String& what)
{
    if (!done)
        stopUnreached (what + " failed");
}

// Makes file hold exactly the input (an empty input an empty file, which the framework's own
// replaceWithData would delete instead), or stops the fuzzer.
inline void writeInputFile (const juce::File& file, const uint8_t* data, size_t size)
{
    {
        juce::FileOutputStream out (file);
        require (out.openedOk(), "opening " + file.getFullPathName() + " to write");
        require (out.setPosition (0) && out.truncate().wasOk(), "emptying " + file.getFullPathName());
        require (size == 0 || out.write (data, size), "writing " + file.getFullPathName());
        out.flush();
        require (out.getStatus().wasOk(), "writing " + file.getFullPathName());
    }
    require (file.getSize() == static_cast<juce::int64> (size), "writing all of " + file.getFullPathName());
}
} // namespace sxfuzz
