/*
 * Recognises a photo's format from its first bytes, sends the data to the decoder for that format
 * and finishes the result. A decoded picture is converted to sRGB if it carries a profile, then
 * premultiplied, so callers get one kind of bitmap whatever the file was. The size check takes its
 * limits from the caller and touches no pixels.
 */
#include "imaging/codecs/PhotoDecoder.h"

#include "imaging/codecs/ColorManagement.h"
#include "imaging/codecs/DecodedPicture.h"

#include <cstring>

namespace sx
{
PhotoFormat sniffPhotoFormat (const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (data);
    // The length is passed in because several signatures contain zero bytes, which would end a C
    // string early.
    auto startsWith = [&] (const char* magic, size_t n)
    { return size >= n && std::memcmp (p, magic, n) == 0; };

    if (startsWith ("\xFF\xD8\xFF", 3))
        return PhotoFormat::jpeg;
    if (startsWith ("\x89PNG\r\n\x1A\n", 8))
        return PhotoFormat::png;
    if (startsWith ("GIF87a", 6) || startsWith ("GIF89a", 6))
        return PhotoFormat::gif;
    if (startsWith ("II*\0", 4) || startsWith ("MM\0*", 4) || startsWith ("II+\0", 4) ||
        startsWith ("MM\0+", 4))
        return PhotoFormat::tiff;
    if (startsWith ("8BPS\0\x01", 6))
        return PhotoFormat::psd;
    // Two letters are too weak a sign, so the header size at offset 14 must fit as well; reading
    // it takes 18 bytes.
    if (startsWith ("BM", 2) && size >= 18)
    {
        // The info header sizes a BMP decoder knows.
        const uint32_t header = static_cast<uint32_t> (p[14]) | static_cast<uint32_t> (p[15]) << 8 |
                                static_cast<uint32_t> (p[16]) << 16 | static_cast<uint32_t> (p[17]) << 24;
        if (header == 12 || header == 40 || header == 56 || header == 108 || header == 124)
            return PhotoFormat::bmp;
    }
    return PhotoFormat::unknown;
}

bool isPlausiblePhotoSize (uint64_t width, uint64_t height, size_t fileBytes, uint64_t maxPixelsPerByte,
                           const DecodeLimits& limits)
{
    if (width == 0 || height == 0 || width > limits.maxSide || height > limits.maxSide)
        return false;
    const uint64_t pixels = width * height; // both at most 2^32, no overflow
    if (pixels > limits.maxPixels)
        return false;
    const uint64_t bytes = fileBytes;
    // Rounds up, so 101 pixels at 8 per byte need 13 bytes. A maxPixelsPerByte of 0 turns this
    // check off.
    return maxPixelsPerByte == 0 || bytes >= (pixels + maxPixelsPerByte - 1) / maxPixelsPerByte;
}

PhotoBitmap decodePhotoData (const void* data, size_t size, const DecodeLimits& limits)
{
    if (data == nullptr || size == 0)
        return {};
    const auto* bytes = static_cast<const uint8_t*> (data);
    const auto format = sniffPhotoFormat (data, size);

    DecodedPicture picture;
    switch (format)
    {
    case PhotoFormat::jpeg:
        picture = decodeJpegPicture (bytes, size, limits);
        break;
    case PhotoFormat::png:
        picture = decodePngPicture (bytes, size, limits);
        break;
    case PhotoFormat::tiff:
        picture = decodeTiffPicture (bytes, size, limits);
        break;
    case PhotoFormat::bmp:
    case PhotoFormat::psd:
    case PhotoFormat::gif:
        picture = decodeStbPicture (format, bytes, size, limits);
        break;
    case PhotoFormat::unknown:
        return {};
    }

    if (picture.bitmap.isEmpty())
    {
        PhotoBitmap none;
        // Passes on why nothing was decoded, so that lack of memory is not taken for a bad file.
        none.outOfMemory = picture.bitmap.outOfMemory;
        return none;
    }
    // Comes before premultiplying: the profile describes the straight colours, and darkened ones
    // would be mapped wrongly.
    if (picture.iccProfile.getSize() > 0)
        convertBitmapToSrgb (picture.bitmap, picture.iccProfile.getData(), picture.iccProfile.getSize());
    premultiplyBitmap (picture.bitmap);
    // The move is needed because a member is not moved implicitly on return, and the bitmap's
    // unique_ptr cannot be copied.
    return std::move (picture.bitmap);
}
} // namespace sx
