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
    missing,     // nothing by that name
    nameTooLong, // a name longer than the system takes (the whole path, or one of its parts)
    linkLoop,    // symbolic links that lead back to themselves (or too long a chain of them)
    folder,      // a folder
    notRegular,  // a FIFO, device, socket
    tooLarge,    // more than maxBytes
    unreadable   // no permission, read error
};

FileReadStatus readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out);

// Whether the path names a regular file (following links); never opens it.
bool isRegularFile (const juce::File& file);

// A few words for a failed read, to follow a file's name: "does not exist", "is too long for the
// name of a file", "is a loop of symbolic links", "is a folder", "is not a regular file", "is too
// large", "cannot be read" (empty for ok).
juce::String describeFileReadStatus (FileReadStatus status);

// A regular file held open, for loaders that read parts of a file or hand it to a C stream. It is
// opened as readRegularFile opens: without blocking, then judged on the descriptor, which is
// kept only for a regular file (and then made blocking again). The descriptor closes with the
// object unless it was released.
class OpenedRegularFile
{
public:
    // openFlags are open(2)'s (O_RDONLY, or O_RDWR | O_CREAT | O_TRUNC...; a file made by O_CREAT
    // gets mode 0666 less the umask).
    explicit OpenedRegularFile (const juce::File& file, int openFlags = 0);
    ~OpenedRegularFile();
    OpenedRegularFile (const OpenedRegularFile&) = delete;
    OpenedRegularFile& operator= (const OpenedRegularFile&) = delete;

    // ok, missing, nameTooLong, linkLoop, folder, notRegular or unreadable.
    FileReadStatus status() const { return result; }
    bool isOpen() const { return fd >= 0; }
    // The size when it was opened.
    juce::int64 size() const { return bytes; }
    int descriptor() const { return fd; }
    // Hands the descriptor over to the caller (-1 when none is open).
    int release();
    // Reads exactly n bytes at offset; false when the file does not hold them or a read fails.
    bool readAt (juce::int64 offset, void* into, size_t n) const;

private:
    int fd = -1;
    juce::int64 bytes = 0;
    FileReadStatus result = FileReadStatus::unreadable;
};
} // namespace sx
