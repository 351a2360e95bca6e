#pragma once
// Writing the finished picture as a photo file, in place of the system's image destinations:
// JPEG (JFIF density), PNG (pHYs), TIFF (LZW, resolution tags, unassociated alpha) and JPEG 2000
// (a resolution box; quality 1 gives the reversible, lossless transform), each through its own
// Debian library, then the camera data (EXIF) through exiv2.
//
// Alpha: PNG, TIFF and JPEG 2000 store an alpha channel when any pixel is not opaque (opaque
// pictures are written as RGB). JPEG has none: its pixels are flattened onto white.
// Sizes: a picture larger than its format can hold (JPEG: 65500 pixels on a side) is refused with a
// message before anything is written; TIFF switches to its 64-bit layout for very large pictures.
#include "imaging/codecs/PhotoProperties.h"

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

namespace sx
{
enum class SavedPhotoFormat
{
    jpeg,
    jpeg2000,
    png,
    tiff
};

struct PhotoEncodeSettings
{
    SavedPhotoFormat format = SavedPhotoFormat::jpeg;
    // Lossy quality of JPEG and JPEG 2000, 0 to 1 (clamped). JPEG 2000 at 1 is lossless.
    float quality = 0.8f;
    // Dots per inch; a value that is not positive (or not finite) is written as 72.
    float dpiX = 72.0f;
    float dpiY = 72.0f;
    // The photo's camera data, written when not empty; its pixel dimensions are set to the
    // picture's size.
    PhotoExif exif;
};

// Encodes the picture as a whole file into out (camera data only for JPEG 2000). False with a
// sentence in error when the picture has no pixels, is too large for the format, or the library
// or the stream fails.
bool encodePhoto (const SxImageRgbaBytes& picture, juce::OutputStream& out,
                  const PhotoEncodeSettings& settings, juce::String& error);

// Encodes the picture into file (which is overwritten in place, every byte counted; see
// savePhotoFile for the safe road). False with a sentence in error when encodePhoto fails or the
// disk refuses the bytes (with the system's reason).
bool encodePhotoFile (const SxImageRgbaBytes& picture, const juce::File& file,
                      const PhotoEncodeSettings& settings, juce::String& error);

// Encodes into a temporary file next to target (the camera data added to the encoded bytes
// first), every byte counted, and renames it over target. On failure error says why (the
// system's reason when the disk refused) and target is as it was.
bool savePhotoFile (const SxImageRgbaBytes& picture, const juce::File& target,
                    const PhotoEncodeSettings& settings, juce::String& error);

// The largest side a JPEG file can hold.
inline constexpr int kMaxJpegSide = 65500;
} // namespace sx
