// The raw "JRA" image format and the program's decode entry.
#include "imaging/codecs/ImageFileFormats.h"

#include "imaging/codecs/DecodedPicture.h"
#include "imaging/codecs/PhotoDecoder.h"
#include "imaging/FrameworkImage.h"
#include "imaging/PictureAllocationSeam.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace
{
int64_t fileLineStride (int width, bool rgb)
{
    const int64_t w = std::max (width, 1);
    return rgb ? (3 * w + 3) & ~int64_t (3) : 4 * w;
}

// Reads up to height rows of fileStride bytes into a new ARGB image sized by the rows present.
juce::Image readRows (juce::InputStream& input, int width, int height, bool rgb, int64_t available)
{
    const int64_t stride = fileLineStride (width, rgb);
    // A 4-byte ARGB row must stay addressable with the framework's int line stride.
    if (available < stride || width > (std::numeric_limits<int>::max() - 3) / 4)
        return {};
    const int rows = static_cast<int> (std::min<int64_t> (height, (available + stride - 1) / stride));

    auto image = sx::makeFrameworkImage (juce::Image::ARGB, width, rows, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    std::vector<uint8_t> rgbRow (rgb ? static_cast<size_t> (stride) : 0);

    for (int y = 0; y < rows; ++y)
    {
        uint8_t* line = pixels.getLinePointer (y);
        if (!rgb)
        {
            if (input.read (line, static_cast<int> (stride)) < stride)
                break;
            continue;
        }
        const int got = input.read (rgbRow.data(), static_cast<int> (stride));
        const int whole = std::min (width, std::max (got, 0) / 3);
        for (int x = 0; x < whole; ++x)
        {
            const uint8_t* p = rgbRow.data() + 3 * x; // B, G, R in memory
            reinterpret_cast<juce::PixelARGB*> (line)[x].setARGB (255, p[2], p[1], p[0]);
        }
        if (got < stride)
            break;
    }
    return image;
}
} // namespace

bool RAWJuceImageFormat::canUnderstand (juce::InputStream& input)
{
    char magic[3] = {};
    return input.read (magic, 3) == 3 && magic[0] == 'J' && magic[1] == 'R' && magic[2] == 'A';
}

bool RAWJuceImageFormat::usesFileExtension (const juce::File& file)
{
    return file.hasFileExtension ("jra");
}

juce::Image RAWJuceImageFormat::decodeImage (juce::InputStream& input)
{
    input.skipNextBytes (3);
    const int width = input.readInt();
    const int height = input.readInt();
    const int flag = input.readInt();
    if (width < 1 || height < 1)
        return {};

    const juce::int64 remaining = input.getNumBytesRemaining();
    if (remaining >= 0)
        return readRows (input, width, height, flag == 0, remaining);

    // Length unknown: take what the stream holds, so the size is still checked against real data.
    juce::MemoryBlock rest;
    input.readIntoMemoryBlock (rest);
    juce::MemoryInputStream restStream (rest, false);
    return readRows (restStream, width, height, flag == 0, static_cast<int64_t> (rest.getSize()));
}

bool RAWJuceImageFormat::writeImageToStream (const juce::Image& image, juce::OutputStream& out)
{
    if (!image.isValid())
        return false;

    // Single-channel pixels go out as ARGB so that every file is either RGB or ARGB rows.
    const juce::Image source =
        image.getFormat() == juce::Image::SingleChannel ? image.convertedToFormat (juce::Image::ARGB) : image;
    const bool rgb = source.getFormat() == juce::Image::RGB;
    if (!(out.writeByte ('J') && out.writeByte ('R') && out.writeByte ('A') &&
          out.writeInt (source.getWidth()) && out.writeInt (source.getHeight()) &&
          out.writeInt (rgb ? 0 : 1)))
        return false;

    const juce::Image::BitmapData pixels (source, juce::Image::BitmapData::readOnly);
    const auto stride = static_cast<size_t> (fileLineStride (pixels.width, rgb));
    const auto used = static_cast<size_t> (pixels.width) * static_cast<size_t> (pixels.pixelStride);
    const std::vector<uint8_t> padding (stride - used, 0);
    for (int y = 0; y < pixels.height; ++y)
    {
        if (!out.write (pixels.getLinePointer (y), used))
            return false;
        if (!padding.empty() && !out.write (padding.data(), padding.size()))
            return false;
    }
    return true;
}

namespace
{
// Stored images and pack items larger than this are not read.
constexpr juce::int64 kMaxStoredImageBytes = juce::int64{256} << 20;

// The framework's premultiplied ARGB words from the decoders' premultiplied pixels (bytes alpha,
// red, green, blue in memory): the same four bytes in the opposite order.
juce::Image toFrameworkImage (const sx::PhotoBitmap& bitmap)
{
    // A bitmap that could not be made for want of memory fails as the allocation would.
    if (bitmap.isEmpty() && bitmap.outOfMemory)
        throw std::bad_alloc();
    if (bitmap.isEmpty())
        return {};
    auto image = sx::makeFrameworkImage (juce::Image::ARGB, bitmap.width, bitmap.height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < bitmap.height; ++y)
    {
        const auto* in = reinterpret_cast<const uint32_t*> (bitmap.row (y));
        auto* out = reinterpret_cast<uint32_t*> (pixels.getLinePointer (y));
        for (int x = 0; x < bitmap.width; ++x)
            out[x] = juce::ByteOrder::swap (in[x]);
    }
    return image;
}
} // namespace

namespace sx
{
juce::Image loadImageFromStream (juce::InputStream& input)
{
    juce::MemoryBlock bytes;
    const auto remaining = input.getNumBytesRemaining();
    if (remaining > kMaxStoredImageBytes)
        return {};
    if (input.readIntoMemoryBlock (bytes, remaining >= 0 ? remaining : kMaxStoredImageBytes + 1) >
        static_cast<size_t> (kMaxStoredImageBytes))
        return {};
    return loadImageFromMemory (bytes.getData(), bytes.getSize());
}

namespace
{
// Stored images: JRA by its own reader, the rest by the photo decoders; with refuseCorrupt, a
// picture whose decoder reported corrupt data gives the null image.
juce::Image loadStoredImage (const void* data, size_t numBytes, bool refuseCorrupt)
{
    if (data == nullptr || numBytes < 5)
        return {};
    juce::MemoryInputStream stream (data, numBytes, false);
    static RAWJuceImageFormat jra;
    if (jra.canUnderstand (stream))
    {
        stream.setPosition (0);
        return jra.decodeImage (stream);
    }
    // The photo road's decoders, which check every size against the data and survive damage.
    switch (sniffPhotoFormat (data, numBytes))
    {
    case PhotoFormat::png:
    case PhotoFormat::jpeg:
    case PhotoFormat::gif:
    {
        const auto bitmap = decodePhotoData (data, numBytes, DecodeLimits {});
        return refuseCorrupt && bitmap.corruptData ? juce::Image() : toFrameworkImage (bitmap);
    }
    default:
        return {};
    }
}
} // namespace

juce::Image loadImageFromMemory (const void* data, size_t numBytes)
{
    return loadStoredImage (data, numBytes, false);
}

juce::Image loadOwnImageFromMemory (const void* data, size_t numBytes)
{
    return loadStoredImage (data, numBytes, true);
}

StoredImageCheck checkOwnImage (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes < 5)
        return StoredImageCheck::damaged;
    switch (sniffPhotoFormat (data, numBytes))
    {
    case PhotoFormat::jpeg:
        switch (checkJpegData (static_cast<const uint8_t*> (data), numBytes, DecodeLimits{}))
        {
        case JpegDataCheck::whole:
            return StoredImageCheck::decodes;
        case JpegDataCheck::damaged:
            return StoredImageCheck::damaged;
        case JpegDataCheck::notKnown:
            return StoredImageCheck::notKnown;
        }
        return StoredImageCheck::notKnown;
    case PhotoFormat::png:
    case PhotoFormat::gif:
    {
        const auto bitmap = decodePhotoData (data, numBytes, DecodeLimits{});
        if (bitmap.outOfMemory)
            return StoredImageCheck::notKnown;
        return bitmap.isEmpty() || bitmap.corruptData ? StoredImageCheck::damaged : StoredImageCheck::decodes;
    }
    default:
        // The program's own form (JRA), read as it is read.
        try
        {
            return loadStoredImage (data, numBytes, true).isValid() ? StoredImageCheck::decodes
                                                                    : StoredImageCheck::damaged;
        }
        catch (const std::bad_alloc&)
        {
            return StoredImageCheck::notKnown;
        }
    }
}

juce::Image loadOutsidePicture (const void* data, size_t numBytes, const DecodeLimits& limits)
{
    if (data == nullptr)
        return {};
    switch (sniffPhotoFormat (data, numBytes))
    {
    case PhotoFormat::png:
    case PhotoFormat::jpeg:
    case PhotoFormat::gif:
        try
        {
            return toFrameworkImage (decodePhotoData (data, numBytes, limits));
        }
        catch (const std::bad_alloc&)
        {
            return {}; // an announcement or icon without its picture: it goes on without
        }
    default:
        return {};
    }
}
} // namespace sx
