#include "imaging/SxBufferedInputStream.h"

#include "platform/OutsideText.h"

#include <algorithm>
#include <cstring>

namespace
{
// The bytes in block[0 .. length) as a string; the empty string when they are not valid UTF-8
// (the framework's strings overrun their buffers on malformed UTF-8).
juce::String utf8FromTerminated (const char* bytes, size_t length)
{
    return sx::stringFromOutsideUtf8 (bytes, length).value_or (juce::String());
}

// Growing work buffer: allocated on first use, grows in whole steps.
class GrowingBytes
{
public:
    explicit GrowingBytes (int stepBytes) : step (static_cast<size_t> (std::max (stepBytes, 1))) {}

    bool isEmpty() const { return used == 0; }

    void append (const char* bytes, size_t count)
    {
        // Grows in whole steps; large strings grow by half their size at a time so long base64
        // texts are not copied over and over.
        if (used + count + 1 > block.getSize())
        {
            const size_t needed = used + count + 1;
            size_t newSize = std::max (block.getSize() + step, block.getSize() + block.getSize() / 2);
            newSize = std::max (newSize, needed);
            newSize = (newSize + step - 1) / step * step;
            block.setSize (newSize, false);
        }
        std::memcpy (static_cast<char*> (block.getData()) + used, bytes, count);
        used += count;
    }

    juce::String toString()
    {
        append ("", 0); // makes room for the terminator
        static_cast<char*> (block.getData())[used] = 0;
        return utf8FromTerminated (static_cast<const char*> (block.getData()), used);
    }

private:
    size_t step;
    size_t used = 0;
    juce::MemoryBlock block;
};
} // namespace

SxBufferedInputStream::SxBufferedInputStream (juce::InputStream& s, int size)
    : source (s), memorySource (dynamic_cast<juce::MemoryInputStream*> (&s)), position (s.getPosition())
{
    bufferSize = std::max<juce::int64> (size, 16);
    const auto remaining = source.getTotalLength() - position;
    if (source.getTotalLength() >= 0 && remaining >= 0)
        bufferSize = std::max<juce::int64> (16, std::min (bufferSize, remaining));
    // One spare byte after the data keeps a terminating 0 available for the string fast path.
    buffer.malloc (static_cast<size_t> (bufferSize) + 1);
    bufferStart = position;
}

juce::int64 SxBufferedInputStream::getTotalLength()
{
    return source.getTotalLength();
}
juce::int64 SxBufferedInputStream::getPosition()
{
    return position;
}

bool SxBufferedInputStream::setPosition (juce::int64 newPosition)
{
    position = std::max<juce::int64> (0, newPosition);
    return true;
}

bool SxBufferedInputStream::isExhausted()
{
    if (position >= bufferStart && position < bufferStart + bufferLength)
        return false;
    return !fillBufferAtPosition();
}

bool SxBufferedInputStream::fillBufferAtPosition()
{
    if (position != bufferStart + bufferLength || source.getPosition() != position)
        if (!source.setPosition (position))
            return false;

    bufferStart = position;
    const int got = source.read (buffer.get(), static_cast<int> (bufferSize));
    bufferLength = std::max (got, 0);
    buffer[bufferLength] = 0;
    return bufferLength > 0;
}

int SxBufferedInputStream::read (void* dest, int maxBytes)
{
    int done = 0;
    auto* out = static_cast<char*> (dest);
    while (done < maxBytes)
    {
        if (isExhausted())
            break;
        const auto offset = position - bufferStart;
        const auto n = static_cast<int> (std::min<juce::int64> (bufferLength - offset, maxBytes - done));
        std::memcpy (out + done, buffer.get() + offset, static_cast<size_t> (n));
        done += n;
        position += n;
    }
    return done;
}

juce::String SxBufferedInputStream::readString()
{
    return readStringFrom (256);
}

juce::String SxBufferedInputStream::readStringGrowing (int step)
{
    return readStringFrom (step);
}

juce::String SxBufferedInputStream::readStringFrom (int step)
{
    // Over memory the string is there whole: made once from it, where gathering a long one through
    // the buffer copies it over and over (a board's settings run to tens of megabytes).
    const auto memoryBytes = memorySource != nullptr ? static_cast<juce::int64> (memorySource->getDataSize()) : 0;
    if (position >= 0 && position < memoryBytes)
    {
        const char* start = static_cast<const char*> (memorySource->getData()) + position;
        const auto available = static_cast<size_t> (memoryBytes - position);
        const void* nul = std::memchr (start, 0, available);
        if (nul != nullptr)
        {
            const auto length = static_cast<size_t> (static_cast<const char*> (nul) - start);
            position += static_cast<juce::int64> (length + 1);
            return utf8FromTerminated (start, length);
        }
    }
    GrowingBytes bytes (step);
    while (!isExhausted())
    {
        const auto offset = static_cast<size_t> (position - bufferStart);
        const auto available = static_cast<size_t> (bufferLength) - offset;
        const char* start = buffer.get() + offset;
        const void* nul = std::memchr (start, 0, available);
        const auto length =
            nul != nullptr ? static_cast<size_t> (static_cast<const char*> (nul) - start) : available;
        position += static_cast<juce::int64> (length + (nul != nullptr ? 1 : 0));

        // Fast path: the whole string, terminator included, was already buffered.
        if (nul != nullptr && bytes.isEmpty())
            return utf8FromTerminated (start, length);
        bytes.append (start, length);
        if (nul != nullptr)
            break;
    }
    return bytes.toString();
}

juce::String readStringGrowing (juce::InputStream& stream, int step)
{
    if (auto* buffered = dynamic_cast<SxBufferedInputStream*> (&stream))
        return buffered->readStringGrowing (step);

    GrowingBytes bytes (step);
    for (;;)
    {
        const char c = stream.readByte();
        if (c == 0)
            return bytes.toString();
        bytes.append (&c, 1);
    }
}
