#pragma once
// Walking a folder tree of outside origin (reminder files, desktop entries) for the files to read.
//
// Every folder is entered at most once, known by its device and inode as its opened descriptor
// reports them, so a link back up the tree ("l1 -> .") or two links to one folder are walked once;
// links are otherwise followed (to files and to folders elsewhere). Folders are opened with
// O_DIRECTORY and without blocking, so a FIFO named like a folder is never opened. The walk stops at
// maxDepth folders below the start, after maxEntries names in all, or when shouldStop answers true
// (asked before each folder and every few hundred names), and keeps what it found until then.
//
// Only names that are valid UTF-8 are looked at (the framework's strings overrun on others). A file
// is reported when its name ends with the suffix (letter case counts) and stat, following links,
// calls it a regular file at the time of the walk; the reader must still judge the file on the
// descriptor it opens (platform/RegularFileRead.h), as a name can be swapped for a FIFO after the
// walk. Within a folder names come in byte order, and a folder's files before its sub-folders.
#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace sx
{
struct FolderWalkLimits
{
    int maxDepth = 8;          // folder levels below the start (0: the start folder alone)
    size_t maxEntries = 20000; // names looked at in all folders together
    std::function<bool()> shouldStop;
};

enum class FolderWalkEnd
{
    complete,
    notAFolder, // the start is missing, not a folder, or cannot be opened
    entryLimit, // maxEntries names were looked at
    stopped     // shouldStop answered true
};

struct FolderWalkResult
{
    std::vector<juce::File> files;
    FolderWalkEnd end = FolderWalkEnd::complete;
    int foldersEntered = 0;
};

FolderWalkResult findRegularFiles (const juce::File& folder, const juce::String& nameSuffix,
                                   const FolderWalkLimits& limits = {});
} // namespace sx
