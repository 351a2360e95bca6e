#pragma once
// A quit that waits for a saved photo's write, shown.
//
// Save Image's picture is encoded and written off the message thread once its panel has closed,
// and the window goes on answering. A quit made meanwhile waits for the write
// (platform/SavesUnderWay.h); from the moment it waits until the last photo being written is
// written or told as failed, the window shows it: the busy overlay, "Saving Photo...", and under
// it the note that the program closes when the save is done (the activity windows of the other
// saves show the same note). Each photo write holds a PhotoWriteShown from the person's Save until
// its result has come back. Message thread only.
#include <juce_core/juce_core.h>

namespace sx
{
// The note an activity window shows while a quit waits for its save.
juce::String quitWaitsNote();

class PhotoWriteShown
{
public:
    PhotoWriteShown();
    ~PhotoWriteShown() { end(); }
    // The write's result has come back (once; the destructor ends it otherwise): the overlay goes
    // with the last write, before the result is told.
    void end();
    PhotoWriteShown (const PhotoWriteShown&) = delete;
    PhotoWriteShown& operator= (const PhotoWriteShown&) = delete;

private:
    bool ended = false;
};
} // namespace sx
