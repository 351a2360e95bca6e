/*
 * Steps through the length-prefixed parts of JPEG, PNG and PSD data and hands each body to a
 * visitor. The bodies point into the caller's buffer, so nothing is copied and they last only as
 * long as that buffer. A bad signature, a length that overruns the data or a visitor returning
 * false ends a walk silently, so callers cannot tell these cases apart.
 */
#include "imaging/codecs/PhotoChunks.h"

#include <cstring>

namespace sx
{
void forEachJpegSegment (const uint8_t* data, size_t size,
                         const std::function<bool (int, const uint8_t*, size_t)>& visit)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return;
    size_t pos = 2;
    while (pos + 4 <= size)
    {
        if (data[pos] != 0xFF)
            return;
        const int marker = data[pos + 1];
        // Moves one byte only, because the second 0xFF may itself start the real marker.
        if (marker == 0xFF) // fill byte
        {
            ++pos;
            continue;
        }
        // These markers stand alone, with no length field to read.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan
            return;
        // The length counts its own two bytes: 16 means a body of 14, and the next marker lies 18
        // bytes on.
        const size_t length = readBigEndian16 (data + pos + 2);
        if (length < 2 || pos + 2 + length > size)
            return;
        if (!visit (marker, data + pos + 4, length - 2))
            return;
        pos += 2 + length;
    }
}

void forEachPngChunk (const uint8_t* data, size_t size,
                      const std::function<bool (const char*, const uint8_t*, size_t)>& visit)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || std::memcmp (data, signature, 8) != 0)
        return;
    size_t pos = 8;
    // 12 bytes are the least a chunk takes: length, type and checksum. The checksum is skipped,
    // not verified.
    while (pos + 12 <= size)
    {
        const size_t length = readBigEndian32 (data + pos);
        if (length > size - pos - 12)
            return;
        char type[5] = {};
        std::memcpy (type, data + pos + 4, 4);
        if (std::memcmp (type, "IEND", 4) == 0 || !visit (type, data + pos + 8, length))
            return;
        pos += 12 + length;
    }
}

void forEachPsdResource (const uint8_t* data, size_t size,
                         const std::function<bool (int, const uint8_t*, size_t)>& visit)
{
    // 26-byte header, then the colour mode data section, then the image resources section.
    if (size < 34 || std::memcmp (data, "8BPS", 4) != 0)
        return;
    const size_t modeLength = readBigEndian32 (data + 26);
    if (modeLength > size - 30 - 4)
        return;
    size_t pos = 30 + modeLength;
    const size_t sectionLength = readBigEndian32 (data + pos);
    pos += 4;
    if (sectionLength > size - pos)
        return;
    const size_t end = pos + sectionLength;
    while (pos + 7 <= end) // signature, id, name of at least 2 bytes (padded), length
    {
        if (std::memcmp (data + pos, "8BIM", 4) != 0)
            return;
        const int id = static_cast<int> (readBigEndian16 (data + pos + 4));
        size_t p = pos + 6;
        // The count byte is part of the padded size: an empty name takes 2 bytes, one of 3 letters
        // takes 4, one of 4 takes 6.
        const size_t nameBytes =
            (1 + static_cast<size_t> (data[p]) + 1) & ~size_t{1}; // Pascal string, padded to even
        p += nameBytes;
        if (p + 4 > end)
            return;
        const size_t length = readBigEndian32 (data + p);
        p += 4;
        if (length > end - p)
            return;
        if (!visit (id, data + p, length))
            return;
        // Bodies are padded to even too, so 5 bytes advance by 6. This may step one past end,
        // which the loop condition catches.
        pos = p + ((length + 1) & ~size_t{1});
    }
}
} // namespace sx
