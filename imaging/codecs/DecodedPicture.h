#pragma once
// What one format decoder hands to the photo decoder: straight-alpha ARGB pixels and the colour
// profile the file embeds (empty when none, or when the decoder has already produced sRGB).
#include "imaging/codecs/PhotoBitmap.h"
#include "imaging/codecs/PhotoDecoder.h"

#include <juce_core/juce_core.h>

namespace sx
{
// A compressed colour profile (a PNG's iCCP chunk) that inflates beyond this is no profile a photo
// would carry (the largest real ones, with big lookup tables, stay well under 1 MB): it is dropped
// and the photo opens without colour management from it.
inline constexpr size_t kMaxInflatedProfileBytes = size_t{8} << 20;

struct DecodedPicture
{
    PhotoBitmap bitmap;
    juce::MemoryBlock iccProfile;
};

// The format decoders. Each takes the whole file in memory and returns an empty bitmap on failure.
DecodedPicture decodeJpegPicture (const uint8_t* data, size_t size, const DecodeLimits& limits);
DecodedPicture decodePngPicture (const uint8_t* data, size_t size, const DecodeLimits& limits);
DecodedPicture decodeTiffPicture (const uint8_t* data, size_t size, const DecodeLimits& limits);
// What decoding a JPEG's coded data whole says of it, as decodeJpegPicture would decode it: it is
// whole, it is damaged (decodeJpegPicture gives nothing, or reports corrupt data), or that is not
// known, the memory for decoding not being had. Decodes at an eighth of the size, into one row:
// every block's coefficients are decoded at any scale, and that is where damage shows.
enum class JpegDataCheck
{
    whole,
    damaged,
    notKnown
};
JpegDataCheck checkJpegData (const uint8_t* data, size_t size, const DecodeLimits& limits);
// BMP, PSD and GIF share one decoder library.
DecodedPicture decodeStbPicture (PhotoFormat format, const uint8_t* data, size_t size,
                                 const DecodeLimits& limits);
} // namespace sx
