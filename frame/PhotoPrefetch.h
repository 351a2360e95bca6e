#pragma once
// A photo named on the command line is read and decoded on a thread of its own from the very start
// of the launch, while the framework starts and the window and the effect are built. Opening that
// file then takes the decoded photo instead of decoding it again, when the file is still the one
// that was read (same device, inode, size and change times); otherwise it is decoded afresh.
// Start, take and drop are called on one thread (the process's main thread, later the message
// thread).
#include "frame/PhotoOpening.h"

#include <optional>

namespace sx
{
// Starts loading the file (as loadPhotoForOpening does) on a thread of its own; a load started
// earlier and not taken is dropped first. Without a thread to be had nothing is started, and the
// file is decoded when it opens.
void startPhotoPrefetch (const juce::File& file);

// The loaded photo when a prefetch of this same, unchanged file decoded it; nothing otherwise.
// Waits for the prefetch thread. Every call uses the prefetch up, whatever file it asks for.
std::optional<OpenedPhoto> takePrefetchedPhoto (const juce::File& file);

// Drops a prefetch nobody took (waits for its thread).
void dropPhotoPrefetch();
} // namespace sx
