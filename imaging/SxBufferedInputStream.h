#pragma once
// A buffered reader over another input stream, with a fast path for NUL-terminated strings.
//
// Behaves like the framework's buffered stream (the buffer shrinks to the source's remaining
// length when that is shorter) and adds readStringGrowing, which reads strings of any length
// through a work buffer that grows by a caller-given step; over a stream of memory a string that
// ends within it is made straight from the memory, however long.
#include <juce_core/juce_core.h>

class SxBufferedInputStream : public juce::InputStream
{
public:
    // source must outlive this stream; reading starts at the source's current position.
    SxBufferedInputStream (juce::InputStream& source, int bufferSize);

    juce::int64 getTotalLength() override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destBuffer, int maxBytesToRead) override;
    bool isExhausted() override;
    juce::String readString() override;

    // Reads a NUL-terminated UTF-8 string (the bytes before the first 0, or before the end of the
    // data) and moves past the 0. step (> 0) is the work buffer's first size and growth step.
    juce::String readStringGrowing (int step);

private:
    bool fillBufferAtPosition();
    juce::String readStringFrom (int step);

    juce::InputStream& source;
    // The source when it is a stream of memory, which holds every string whole already.
    juce::MemoryInputStream* memorySource = nullptr;
    juce::int64 bufferSize;
    juce::HeapBlock<char> buffer;
    juce::int64 bufferStart = 0;
    juce::int64 bufferLength = 0;
    juce::int64 position = 0;
};

// readStringGrowing for any input stream: the buffered fast path when the stream is an
// SxBufferedInputStream, otherwise one byte at a time through readByte (0 at the end of the data).
juce::String readStringGrowing (juce::InputStream& stream, int step);
