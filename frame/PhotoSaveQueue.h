#pragma once
// Saved photos are encoded and written off the message thread, so the window is usable as soon as
// the save panel closes. Each save owns its picture; several may run at once (saves to one path
// land in the order they finish, each whole). The result of every save comes back on the message
// thread, so that a failure can be told to the user, and quitting waits for saves still running
// (each save counts as a file being written for sx::exitProcess). Each save has a thread of its
// own; when none can be started, the save is written by the caller's thread before save() returns.
#include "imaging/codecs/PhotoEncoders.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <functional>
#include <mutex>

class SxImageRgbaBytes;

class PhotoSaveQueue
{
public:
    // Called on the message thread with the target and an empty error on success.
    using Completion = std::function<void (const juce::File& target, const juce::String& error)>;

    PhotoSaveQueue();
    // Waits for the saves that are running.
    ~PhotoSaveQueue();

    // Takes over one reference of picture and writes it to target (through a temporary file that
    // replaces target only when complete).
    void save (SxImageRgbaBytes* picture, const juce::File& target, const sx::PhotoEncodeSettings& settings,
               Completion done);

    // Saves queued or running.
    int getPendingCount() const;
    // Blocks until no save is queued or running, or the time-out (milliseconds, negative: none)
    // has passed; true when all are done.
    bool waitUntilIdle (int timeoutMs);

private:
    mutable std::mutex lock;
    std::condition_variable idle;
    int pending = 0;
};

// The one queue of the process.
PhotoSaveQueue& photoSaveQueue();
