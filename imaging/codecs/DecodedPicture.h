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
// BMP, PSD and GIF share one decoder library.
DecodedPicture decodeStbPicture (PhotoFormat format, const uint8_t* data, size_t size,
                                 const DecodeLimits& limits);
} // namespace sx
