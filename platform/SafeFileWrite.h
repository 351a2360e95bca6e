#pragma once
// Writing over a file without ever leaving it half-written: the new contents go to a temporary
// file in the same folder, which is flushed to disk and then renamed over the target in one step.
// A failed or interrupted write leaves the old file as it was (and removes the temporary file when
// the process is still alive to do so; the next write to the same target clears those of writers
// that were killed). The temporary file is private (0600) until it replaces the target. Two writes
// to one path race only for which one lands last; neither can corrupt the other. Any thread.
#include <juce_core/juce_core.h>

#include <functional>

namespace sx
{
// Fills the temporary file (it exists, empty). Returns false and may set error on failure.
using FileContentWriter = std::function<bool (const juce::File& temporary, juce::String& error)>;

// Writes target through writeContent. True when the new file is in place. On failure error holds
// a sentence for the user (the writer's own message when it gave one), and target is unchanged.
// An existing target keeps its permission bits; a new file gets the usual ones (0666 less umask).
// A target that is a symbolic link stays one: the file it names (through any chain of links) is
// written, or created where the link dangles into an existing folder; a link into a missing
// folder, or a loop of links, is refused.
bool writeFileReplacing (const juce::File& target, const FileContentWriter& writeContent,
                         juce::String& error);

// Writes a file from its start (emptying it first) through fill, counting every byte (see
// CountedFileOutputStream). False with a sentence in error when the file cannot be opened, fill
// fails (it may set error itself), or the disk refuses a write, ends up shorter than what was
// written or cannot be synced; the disk's failure carries the system's reason. Writers of
// writeFileReplacing fill the temporary file through this.
bool writeFileContents (const juce::File& file, const std::function<bool (juce::OutputStream&)>& fill,
                        juce::String& error);

// The same for bytes in memory.
bool writeFileReplacing (const juce::File& target, const void* data, size_t size, juce::String& error);
} // namespace sx
