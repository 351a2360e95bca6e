#pragma once
// Reading a named file whole, for loaders of outside files (photos, settings, projects): only a
// regular file is read, judged on the opened descriptor (so a link swapped in between cannot
// change the answer), and the file is opened without blocking, so a FIFO, a device or a socket
// named like a photo is refused at once instead of hanging or streaming forever. The read stops
// at maxBytes whatever size the system reports.
#include <juce_core/juce_core.h>

namespace sx
{
enum class FileReadStatus
{
    ok,
    missing,    // nothing by that name
    folder,     // a folder
    notRegular, // a FIFO, device, socket
    tooLarge,   // more than maxBytes
    unreadable  // no permission, read error
};

FileReadStatus readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out);

// Whether the path names a regular file (following links); never opens it.
bool isRegularFile (const juce::File& file);
} // namespace sx
