// The size a stored image declares, read from its header alone.
#include "imaging/codecs/ImageFileFormats.h"

#include "imaging/codecs/PhotoChunks.h"

#include <cstring>

namespace sx
{
namespace
{
// A start of frame: baseline, extended, progressive or lossless, Huffman or arithmetic coded (not
// DHT 0xC4, JPG 0xC8 or DAC 0xCC, which share the range).
bool isStartOfFrame (int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<StoredImageSize> jpegSize (const uint8_t* data, size_t size)
{
    std::optional<StoredImageSize> found;
    forEachJpegSegment (data, size,
                        [&] (int marker, const uint8_t* body, size_t length)
                        {
                            if (!isStartOfFrame (marker))
                                return true;
                            // Precision, height, width (16 bits each, big-endian), components.
                            if (length >= 6)
                                found = StoredImageSize{static_cast<int> (readBigEndian16 (body + 3)),
                                                        static_cast<int> (readBigEndian16 (body + 1))};
                            return false;
                        });
    return found;
}

std::optional<StoredImageSize> pngSize (const uint8_t* data, size_t size)
{
    std::optional<StoredImageSize> found;
    forEachPngChunk (data, size,
                     [&] (const char* type, const uint8_t* body, size_t length)
                     {
                         // The first chunk is the header: width and height, big-endian, below 2^31.
                         const uint32_t w = length == 13 ? readBigEndian32 (body) : 0;
                         const uint32_t h = length == 13 ? readBigEndian32 (body + 4) : 0;
                         if (std::memcmp (type, "IHDR", 4) == 0 && w <= 0x7fffffffu && h <= 0x7fffffffu)
                             found = StoredImageSize{static_cast<int> (w), static_cast<int> (h)};
                         return false;
                     });
    return found;
}

// GIF: the logical screen, which the decoder's first frame is drawn into.
std::optional<StoredImageSize> gifSize (const uint8_t* data, size_t size)
{
    if (size < 10 || (std::memcmp (data, "GIF87a", 6) != 0 && std::memcmp (data, "GIF89a", 6) != 0))
        return std::nullopt;
    return StoredImageSize{static_cast<int> (readLittleEndian16 (data + 6)),
                           static_cast<int> (readLittleEndian16 (data + 8))};
}

// The program's own form: "JRA", then width and height as little-endian 32-bit integers.
std::optional<StoredImageSize> jraSize (const uint8_t* data, size_t size)
{
    if (size < static_cast<size_t> (RAWJuceImageFormat::headerSize) || std::memcmp (data, "JRA", 3) != 0)
        return std::nullopt;
    return StoredImageSize{static_cast<int> (readLittleEndian32 (data + 3)),
                           static_cast<int> (readLittleEndian32 (data + 7))};
}
} // namespace

std::optional<StoredImageSize> readStoredImageSize (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*> (data);
    std::optional<StoredImageSize> size = jraSize (bytes, numBytes);
    for (auto* reader : {&jpegSize, &pngSize, &gifSize})
        if (!size)
            size = reader (bytes, numBytes);
    if (size && (size->width <= 0 || size->height <= 0))
        return std::nullopt;
    return size;
}
} // namespace sx
