// Images stored inside property sets (compact and raw forms) and as chunks of old project files.
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageBlob.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxPropertySet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

namespace
{
const juce::String kDataSuffix ("_data");
const juce::String kWidthSuffix ("_width");
const juce::String kHeightSuffix ("_height");

template <typename Image> using PixelOf = std::remove_pointer_t<decltype (Image::pixels)>;

// Hands a pixel buffer (or null) and its size to an image, which then owns it.
template <typename Image> void adopt (Image& image, PixelOf<Image>* pixels, int width, int height)
{
    image.pixels = pixels;
    image.width = width;
    image.height = height;
    if constexpr (std::is_same_v<Image, SxImageRgbaBytes>)
        image.ownsPixels = true;
}

template <typename Image> constexpr int bytesPerPixel = static_cast<int> (sizeof (PixelOf<Image>));

void setError (juce::String* errorMessage, const juce::String& text)
{
    if (errorMessage != nullptr)
        *errorMessage = text;
}

// A zero-filled pixel buffer of count pixels, or null when memory is short.
template <typename Pixel> Pixel* allocatePixels (juce::int64 count)
{
    if (count <= 0 || static_cast<juce::uint64> (count) > SIZE_MAX / sizeof (Pixel))
        return nullptr;
    return new (std::nothrow) Pixel[static_cast<size_t> (count)]();
}

template <typename Image>
bool saveImage (const Image& image, SxPropertySet& set, const juce::String& prefix, bool raw)
{
    if (SxImageBlob::checkStorable (image.width, image.height).failed())
        return false;

    constexpr int bpp = bytesPerPixel<Image>;
    if (raw)
    {
        set.setFloat (prefix + kWidthSuffix, static_cast<float> (image.width));
        set.setFloat (prefix + kHeightSuffix, static_cast<float> (image.height));
        const auto bytes = image.pixelCount() * static_cast<size_t> (bpp);
        set.setString (prefix + kDataSuffix,
                       SxImageBlob::encodeBase64 (image.pixels, image.pixels != nullptr ? bytes : 0));
        return true;
    }

    const auto block = SxImageBlob::compress (image.width, image.height, image.pixels, bpp);
    set.setString (prefix + kDataSuffix, SxImageBlob::encodeBase64 (block.getData(), block.getSize()));
    return true;
}

// An image read from a record's compressed bytes. A size of 0 gives an image without pixels, or
// null when zeroSizeGivesNull; a negative size, one the data cannot hold, or a record that is not
// whole (it ends before its last pixel, or its zlib stream does not end right after it with its
// checksum intact and at its last byte) gives null: a damaged record is never a picture.
template <typename Image>
Image* readRecord (const void* compressed, size_t compressedBytes, bool zeroSizeGivesNull,
                   juce::String* errorMessage)
{
    using Pixel = PixelOf<Image>;
    constexpr int bpp = bytesPerPixel<Image>;

    auto image = std::make_unique<Image>();
    SxImageBlob::Reader reader (compressed, compressedBytes);
    reader.readHeader();

    if (auto check = reader.checkSize (bpp); check.failed())
    {
        setError (errorMessage, check.getErrorMessage());
        return nullptr;
    }
    if (zeroSizeGivesNull && (reader.width == 0 || reader.height == 0))
    {
        setError (errorMessage, "the stored image has no pixels");
        return nullptr;
    }

    Pixel* pixels = nullptr;
    const auto count = static_cast<juce::int64> (reader.width) * reader.height;
    if (count > 0)
    {
        pixels = allocatePixels<Pixel> (count);
        if (pixels == nullptr)
        {
            setError (errorMessage, "not enough memory for a stored image of " + juce::String (reader.width) +
                                        " x " + juce::String (reader.height) + " pixels");
            return nullptr;
        }
    }
    adopt (*image, pixels, reader.width, reader.height);
    if (count > 0 && reader.readPixels (pixels, count * bpp) < count * bpp)
    {
        setError (errorMessage, "the stored image of " + juce::String (reader.width) + " x " +
                                    juce::String (reader.height) + " pixels ends early");
        return nullptr;
    }
    if (auto end = reader.checkEnd(); end.failed())
    {
        setError (errorMessage, end.getErrorMessage());
        return nullptr;
    }
    if constexpr (bpp == 4)
        if (count > 0 && reader.swapped)
            SxImageBlob::swapPixelBytes (pixels, static_cast<size_t> (count));
    return image.release();
}

const juce::String kDamagedImageText ("the stored image's text is damaged");

// Compact form: the base64 text of a compressed record.
template <typename Image> Image* readCompact (const juce::String& text, juce::String* errorMessage)
{
    juce::MemoryBlock compressed;
    if (!SxImageBlob::decodeBase64 (text, compressed))
    {
        setError (errorMessage, kDamagedImageText);
        return nullptr;
    }
    return readRecord<Image> (compressed.getData(), compressed.getSize(), false, errorMessage);
}

// Raw form: sizes as text of doubles, bare pixels. Sizes that are not whole numbers in 0 .. int
// range, or whose pixels the data does not hold, are refused.
template <typename Image>
Image* readRaw (const juce::PropertySet& set, const juce::String& prefix, juce::String* errorMessage)
{
    using Pixel = PixelOf<Image>;
    constexpr int bpp = bytesPerPixel<Image>;

    auto image = std::make_unique<Image>();
    const double w = set.getDoubleValue (prefix + kWidthSuffix, 0.0);
    const double h = set.getDoubleValue (prefix + kHeightSuffix, 0.0);
    if (!(w > -1.0 && w < 2147483648.0 && h > -1.0 && h < 2147483648.0))
    {
        setError (errorMessage, "the stored image has an invalid size");
        return nullptr;
    }
    const int width = static_cast<int> (w);
    const int height = static_cast<int> (h);

    juce::MemoryBlock data;
    const auto text = set.getValue (prefix + kDataSuffix);
    if (text.isNotEmpty() && !SxImageBlob::decodeBase64 (text, data))
    {
        setError (errorMessage, kDamagedImageText);
        return nullptr;
    }

    const auto count = static_cast<juce::int64> (width) * height;
    if (count * bpp > static_cast<juce::int64> (data.getSize()))
    {
        setError (errorMessage, "the stored data is too short for an image of " + juce::String (width) +
                                    " x " + juce::String (height) + " pixels");
        return nullptr;
    }
    Pixel* pixels = nullptr;
    if (count > 0)
    {
        pixels = allocatePixels<Pixel> (count);
        if (pixels == nullptr)
        {
            setError (errorMessage, "not enough memory for the stored image");
            return nullptr;
        }
        std::memcpy (pixels, data.getData(), static_cast<size_t> (count * bpp));
    }
    adopt (*image, pixels, width, height);
    return image.release();
}

template <typename Image>
Image* createImage (const juce::PropertySet& set, const juce::String& prefix, bool raw,
                    juce::String* errorMessage)
{
    if (raw)
        return readRaw<Image> (set, prefix, errorMessage);

    const auto text = set.getValue (prefix + kDataSuffix);
    if (text.isEmpty())
        return nullptr;
    return readCompact<Image> (text, errorMessage);
}
} // namespace

bool SxImageRgbaBytes::saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool raw)
{
    return saveImage (*this, set, keyPrefix, raw);
}

bool SxImageAlphaByte::saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool raw)
{
    return saveImage (*this, set, keyPrefix, raw);
}

SxImageRgbaBytes* SxImageRgbaBytes::createFromPropertySet (const juce::PropertySet& set,
                                                           const juce::String& keyPrefix, bool raw,
                                                           juce::String* errorMessage)
{
    return createImage<SxImageRgbaBytes> (set, keyPrefix, raw, errorMessage);
}

SxImageAlphaByte* SxImageAlphaByte::createFromPropertySet (const juce::PropertySet& set,
                                                           const juce::String& keyPrefix, bool raw,
                                                           juce::String* errorMessage)
{
    return createImage<SxImageAlphaByte> (set, keyPrefix, raw, errorMessage);
}

SxImageRgbaBytes* SxImageRgbaBytes::readFromStream (juce::InputStream& in, juce::String* errorMessage)
{
    constexpr int kChunkTag = 0x47414D49; // "IMAG" in file order
    const auto start = in.getPosition();
    if (in.readInt() == kChunkTag)
    {
        const int length = in.readInt();
        if (length < 0)
        {
            setError (errorMessage, "the image chunk has a negative length");
            return nullptr;
        }
        // Reads at most what the stream holds, whatever length the chunk claims; a chunk that
        // claims more than that is cut.
        juce::MemoryBlock compressed;
        in.readIntoMemoryBlock (compressed, length);
        if (compressed.getSize() < static_cast<size_t> (length))
        {
            setError (errorMessage, "the image chunk ends early");
            return nullptr;
        }
        return readRecord<SxImageRgbaBytes> (compressed.getData(), compressed.getSize(), true, errorMessage);
    }

    // A bare record starting where the tag would stand, up to the end of the stream.
    in.setPosition (start);
    juce::MemoryBlock compressed;
    in.readIntoMemoryBlock (compressed);
    return readRecord<SxImageRgbaBytes> (compressed.getData(), compressed.getSize(), false, errorMessage);
}
