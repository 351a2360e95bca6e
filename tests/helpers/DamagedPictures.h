#pragma once
// Stored pictures damaged where only decoding them shows it: the header (the size) reads as the
// program wrote it, the image data does not decode. Stored with their checksum (computed over the
// damaged bytes, as another hand writing them would), so that the checksum holds.
#include <juce_core/juce_core.h>

#include <zlib.h>

#include <cstdint>

namespace sxtest
{
namespace damaged
{
inline uint32_t bigEndian32 (const uint8_t* p)
{
    return static_cast<uint32_t> (p[0]) << 24 | static_cast<uint32_t> (p[1]) << 16 |
           static_cast<uint32_t> (p[2]) << 8 | p[3];
}

// Bytes that no decoder takes for image data: a fixed noise without 0xFF (no JPEG marker among them).
inline uint8_t noiseByte (size_t at)
{
    const auto v = static_cast<uint8_t> ((at * 2654435761u) >> 13);
    return v == 0xff ? 0x5a : v;
}
} // namespace damaged

// A PNG whose header chunk stays and whose image data does not inflate: every IDAT chunk's data
// replaced by noise, each chunk's own CRC made right again (only the inflating fails).
inline juce::MemoryBlock pngWhoseDataDoesNotInflate (juce::MemoryBlock png)
{
    auto* bytes = static_cast<uint8_t*> (png.getData());
    for (size_t at = 8; at + 12 <= png.getSize();)
    {
        const size_t length = damaged::bigEndian32 (bytes + at);
        if (at + 12 + length > png.getSize())
            break;
        if (juce::String (reinterpret_cast<const char*> (bytes + at + 4), 4) == "IDAT")
        {
            for (size_t i = 0; i < length; ++i)
                bytes[at + 8 + i] = damaged::noiseByte (i);
            const auto crc =
                static_cast<uint32_t> (crc32 (0, bytes + at + 4, static_cast<uInt> (length + 4)));
            for (int k = 0; k < 4; ++k)
                bytes[at + 8 + length + static_cast<size_t> (k)] = static_cast<uint8_t> (crc >> (24 - 8 * k));
        }
        at += 12 + length;
    }
    return png;
}

// The file cut short: its first part (a share of its bytes) alone.
inline juce::MemoryBlock cutShort (juce::MemoryBlock bytes, double share = 0.5)
{
    bytes.setSize (static_cast<size_t> (static_cast<double> (bytes.getSize()) * share));
    return bytes;
}

// A JPEG whose headers stay and whose coded data is noise from its scan's start to its end marker.
inline juce::MemoryBlock jpegWithGarbageData (juce::MemoryBlock jpeg)
{
    auto* bytes = static_cast<uint8_t*> (jpeg.getData());
    const size_t size = jpeg.getSize();
    for (size_t at = 2; at + 4 < size; ++at)
        if (bytes[at] == 0xff && bytes[at + 1] == 0xda)
        {
            const size_t data = at + 2 + (static_cast<size_t> (bytes[at + 2]) << 8 | bytes[at + 3]);
            for (size_t i = data; i + 2 < size; ++i)
                bytes[i] = damaged::noiseByte (i);
            break;
        }
    return jpeg;
}
} // namespace sxtest
