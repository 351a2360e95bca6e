#pragma once
// Decoding of photo files into PhotoBitmaps, in place of the operating system's image decoders.
//
// Two roads, as the photo loader chooses them: camera raw files (NEF and CR2, by extension) go
// through the raw decoder; every other file is decoded by its contents: JPEG, PNG, TIFF (first
// page), BMP, PSD (the composite) and GIF (first frame). Embedded ICC profiles are converted to
// sRGB; CMYK pictures come out as RGB. The result is premultiplied alpha-first (PhotoBitmap.h).
//
// Outside input: every decoder checks the picture's claimed size against DecodeLimits before it
// allocates, and against what a file of that many bytes can hold in its format, so a short or
// lying file cannot ask for gigabytes. A file cut short after its header and the start of its
// picture data gives the picture at its full size with the part that is there, marked damaged
// (PhotoBitmap::damaged), in every format. Failures of any other kind give an empty bitmap;
// nothing throws.
#include "imaging/codecs/PhotoBitmap.h"

#include <juce_core/juce_core.h>

namespace sx
{
enum class PhotoFormat
{
    unknown,
    jpeg,
    png,
    gif,
    tiff,
    bmp,
    psd
};

// The format a file's first bytes announce; unknown when none of the above.
PhotoFormat sniffPhotoFormat (const void* data, size_t size);

struct DecodeLimits
{
    // Largest picture accepted: 2^28 pixels (1 GiB of decoded pixels) and 65535 on either side.
    uint64_t maxPixels = uint64_t{1} << 28;
    uint32_t maxSide = 65535;
};

// True when a width x height picture is within the limits and a file of fileBytes bytes can
// hold that many pixels at maxPixelsPerByte (the densest packing the format allows).
bool isPlausiblePhotoSize (uint64_t width, uint64_t height, size_t fileBytes, uint64_t maxPixelsPerByte,
                           const DecodeLimits& limits);

// Decodes by content. Empty when the data is no picture of a known format or cannot be decoded.
PhotoBitmap decodePhotoData (const void* data, size_t size, const DecodeLimits& limits = {});

// Decodes a camera raw file's bytes (camera white balance, sRGB, 8 bits, turned upright).
PhotoBitmap decodeRawPhotoData (const void* data, size_t size, const DecodeLimits& limits = {});

// True when the path's extension is NEF or CR2, in any letter case.
bool isRawPhotoPath (const juce::String& path);
} // namespace sx
