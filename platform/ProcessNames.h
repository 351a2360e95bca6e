#pragma once
// The names a process goes by, read from /proc: the file name of its executable (the target of
// /proc/<pid>/exe, without its folder) and its command name (/proc/<pid>/comm, which the kernel
// cuts to 15 bytes and which a process may set itself, as a program run through an interpreter or
// a compatibility layer often does).
//
// Both are outside input: any other program of the user chose them. A name comes back only when
// it is valid UTF-8, at most 255 bytes, and holds no control character and no "/"; otherwise, and
// when it cannot be read (the process has ended, or belongs to another user), it is empty.
// Nothing is ever run or opened by such a name.
#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace sx
{
struct ProcessNames
{
    juce::String executable; // "lightroom" for /opt/Lightroom/bin/lightroom
    juce::String command;    // as the process calls itself; may differ from the executable's
};

// The names of the process whose /proc entry is the given folder ("/proc/1234").
ProcessNames processNamesAt (const juce::File& procEntry);

// The names of a running process, and of the one that started this process.
ProcessNames processNames (pid_t pid);
ProcessNames parentProcessNames();
} // namespace sx
