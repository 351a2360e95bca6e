#pragma once
// A file encoded in memory (before its camera data is added to it): an output stream over a block
// that doubles as it grows and can go back to an earlier position (libtiff fills in offsets after
// the data). Unlike the framework's MemoryOutputStream, a block it cannot grow leaves the bytes
// written so far whole: the write fails, every later write fails too (an encoder cleaning up after
// the failure writes nothing), and shortOfMemory() tells why. Single thread.
#include <juce_core/juce_core.h>

namespace sx
{
class EncodedBytes final : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return static_cast<juce::int64> (position); }
    bool write (const void* data, size_t bytes) override;

    // Whether a write failed for want of memory.
    bool shortOfMemory() const { return failed; }
    // The bytes written, handed over (the stream is empty afterwards).
    juce::MemoryBlock takeBytes();

private:
    juce::MemoryBlock block; // its size is the room; size is what was written
    size_t size = 0, position = 0;
    bool failed = false;
};
} // namespace sx
