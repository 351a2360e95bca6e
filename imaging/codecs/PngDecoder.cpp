// PNG decoding with libpng's simplified reading interface, which keeps straight alpha and handles
// every bit depth, palette and transparency form; the ICC profile is taken from the iCCP chunk.
#include "imaging/codecs/DecodedPicture.h"
#include "imaging/codecs/PhotoChunks.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace sx
{
namespace
{
// Deflate expands at most about 1032 times and a 1-bit picture packs 8 pixels a byte.
constexpr uint64_t kPngPixelsPerByte = 8 * 1033;
constexpr size_t kFirstProfileBufferBytes = 16384;

// The profile of an iCCP chunk's zlib data; empty when the data is damaged or inflates beyond
// kMaxInflatedProfileBytes. The buffer doubles as it fills (so inflating costs time in proportion
// to the output), and inflating stops at the cap, whatever the stream would still give.
juce::MemoryBlock inflateProfile (const uint8_t* data, size_t size)
{
    juce::MemoryBlock out;
    z_stream zs{};
    if (inflateInit (&zs) != Z_OK)
        return out;
    zs.next_in = const_cast<Bytef*> (data);
    zs.avail_in = static_cast<uInt> (size);
    size_t filled = 0;
    int rc = Z_OK;
    while (rc == Z_OK)
    {
        // Room for one byte past the cap at most, so that a profile beyond it shows.
        if (filled == out.getSize())
            out.setSize (
                std::min (std::max (filled * 2, kFirstProfileBufferBytes), kMaxInflatedProfileBytes + 1));
        zs.next_out = static_cast<Bytef*> (out.getData()) + filled;
        zs.avail_out = static_cast<uInt> (out.getSize() - filled);
        rc = inflate (&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        filled = out.getSize() - zs.avail_out;
        if (filled > kMaxInflatedProfileBytes || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0))
        {
            rc = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd (&zs);
    if (rc != Z_STREAM_END)
        out.reset();
    else
        out.setSize (filled);
    return out;
}

// libpng reads these ancillary chunks whole into memory, allocated and cleared at their declared
// length, before it looks at them; longer ones are dropped (libpng's own limit, 8000000 bytes,
// only warns).
constexpr size_t kMaxBufferedPngChunkBytes = 8000000;

bool isBufferedPngChunk (const uint8_t* type)
{
    for (const char* kind : {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "pCAL", "sCAL"})
        if (std::memcmp (type, kind, 4) == 0)
            return true;
    return false;
}

enum class PngChunkCheck
{
    sound,
    declaresMoreThanTheFileHolds, // no picture: a chunk other than picture data lies or is cut
    holdsOversizedChunks,         // decode it without its buffered chunks beyond the cap
};

struct PngChunkWalk
{
    PngChunkCheck check = PngChunkCheck::sound;
    // The data ends before its end chunk: in its picture data, or between chunks. It decodes as
    // far as the rows go, and is damaged.
    bool cutShort = true;
};

// Walks the chunk headers after the signature up to IEND or the end of the data.
PngChunkWalk checkPngChunkLengths (const uint8_t* data, size_t size)
{
    PngChunkWalk walk;
    for (size_t pos = 8; pos + 8 <= size;)
    {
        const size_t length = readBigEndian32 (data + pos);
        if (length > size - pos - 8)
        {
            // Picture data read in pieces as it inflates, whatever its declared length.
            if (std::memcmp (data + pos + 4, "IDAT", 4) != 0)
                walk.check = PngChunkCheck::declaresMoreThanTheFileHolds;
            return walk;
        }
        if (std::memcmp (data + pos + 4, "IEND", 4) == 0)
        {
            walk.cutShort = size - pos < 12 + length; // its checksum too
            break;
        }
        if (length > kMaxBufferedPngChunkBytes && isBufferedPngChunk (data + pos + 4))
            walk.check = PngChunkCheck::holdsOversizedChunks;
        pos += std::min (size - pos, 12 + length);
    }
    return walk;
}

// The whole chunks of data cut short, then the part there of the picture data chunk it ends in
// (its checksum made anew) and an end chunk: libpng reads picture data in pieces of 8 KB, and
// would find the data's end before it inflated the rows of the last piece there.
std::vector<uint8_t> closedAtTheCut (const uint8_t* data, size_t size)
{
    std::vector<uint8_t> closed (data, data + 8);
    const auto put32 = [&closed] (uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            closed.push_back (static_cast<uint8_t> (v >> shift));
    };
    for (size_t pos = 8; pos + 8 <= size && std::memcmp (data + pos + 4, "IEND", 4) != 0;)
    {
        const size_t length = readBigEndian32 (data + pos);
        if (length + 12 <= size - pos)
        {
            closed.insert (closed.end(), data + pos, data + pos + 12 + length);
            pos += 12 + length;
            continue;
        }
        const size_t there = std::min (length, size - pos - 8);
        put32 (static_cast<uint32_t> (there));
        closed.insert (closed.end(), data + pos + 4, data + pos + 8 + there);
        put32 (static_cast<uint32_t> (crc32 (0, data + pos + 4, static_cast<uInt> (there + 4))));
        break;
    }
    put32 (0);
    closed.insert (closed.end(), {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    return closed;
}

// The file without its buffered chunks longer than kMaxBufferedPngChunkBytes (their lengths were
// checked by checkPngChunkLengths).
std::vector<uint8_t> withoutOversizedPngChunks (const uint8_t* data, size_t size)
{
    std::vector<uint8_t> kept (data, data + 8);
    size_t pos = 8;
    while (pos + 8 <= size && std::memcmp (data + pos + 4, "IEND", 4) != 0)
    {
        const size_t length = readBigEndian32 (data + pos);
        const size_t chunkBytes = std::min (size - pos, 12 + length);
        if (length <= kMaxBufferedPngChunkBytes || !isBufferedPngChunk (data + pos + 4))
            kept.insert (kept.end(), data + pos, data + pos + chunkBytes);
        pos += chunkBytes;
    }
    kept.insert (kept.end(), data + pos, data + size);
    return kept;
}

juce::MemoryBlock pngProfile (const uint8_t* data, size_t size)
{
    juce::MemoryBlock profile;
    forEachPngChunk (data, size,
                     [&] (const char* type, const uint8_t* body, size_t length)
                     {
                         if (std::memcmp (type, "iCCP", 4) != 0)
                             return true;
                         // name (1..79 bytes), 0, compression method 0, zlib data
                         size_t nameEnd = 0;
                         while (nameEnd < length && nameEnd < 80 && body[nameEnd] != 0)
                             ++nameEnd;
                         if (nameEnd + 2 <= length && body[nameEnd] == 0 && body[nameEnd + 1] == 0)
                             profile = inflateProfile (body + nameEnd + 2, length - nameEnd - 2);
                         return false;
                     });
    return profile;
}
} // namespace

DecodedPicture decodePngPicture (const uint8_t* data, size_t size, const DecodeLimits& limits)
{
    DecodedPicture result;
    // The chunk lengths are checked before libpng allocates any of them.
    std::vector<uint8_t> closed, trimmed;
    const auto walk = checkPngChunkLengths (data, size);
    if (walk.cutShort && walk.check != PngChunkCheck::declaresMoreThanTheFileHolds)
    {
        closed = closedAtTheCut (data, size);
        data = closed.data();
        size = closed.size();
    }
    switch (walk.check)
    {
    case PngChunkCheck::sound:
        break;
    case PngChunkCheck::declaresMoreThanTheFileHolds:
        return result;
    case PngChunkCheck::holdsOversizedChunks:
        trimmed = withoutOversizedPngChunks (data, size);
        data = trimmed.data();
        size = trimmed.size();
        break;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory (&image, data, size) == 0)
        return result;

    if (!isPlausiblePhotoSize (image.width, image.height, size, kPngPixelsPerByte, limits))
    {
        png_image_free (&image);
        return result;
    }

    auto bitmap = PhotoBitmap::allocate (static_cast<int> (image.width), static_cast<int> (image.height));
    if (bitmap.isEmpty())
    {
        png_image_free (&image);
        result.bitmap.outOfMemory = true;
        return result;
    }

    image.format = PNG_FORMAT_ARGB;
    // finish_read frees the image itself. Data cut short fails there ("not enough image data"), with
    // the rows read before its end in the bitmap and the rest transparent.
    if (png_image_finish_read (&image, nullptr, bitmap.pixels.get(),
                               static_cast<png_int_32> (bitmap.width) * 4, nullptr) == 0 &&
        !walk.cutShort)
        return result;
    bitmap.damaged = bitmap.corruptData = walk.cutShort;

    result.bitmap = std::move (bitmap);
    result.iccProfile = pngProfile (data, size);
    return result;
}
} // namespace sx
