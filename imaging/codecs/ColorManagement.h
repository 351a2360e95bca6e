#pragma once
// Colour conversion of decoded photos to sRGB with Little CMS.
#include "imaging/codecs/PhotoBitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sx
{
// The colour space an ICC profile describes, as far as the decoders care.
enum class ProfileSpace
{
    none, // missing, unreadable, or of a kind that cannot describe a picture's pixels
    rgb,
    gray,
    cmyk
};

ProfileSpace profileSpace (const void* profile, size_t size);

// Converts straight-alpha ARGB pixels described by an ICC profile to sRGB in place (perceptual
// intent; alpha kept). An RGB profile converts the colours; a grey profile converts the grey level
// of grey pictures (a colour picture with a grey profile is left alone). Any other profile, or one
// Little CMS rejects, leaves the pixels as they are. True when the pixels were converted.
bool convertBitmapToSrgb (PhotoBitmap& bitmap, const void* profile, size_t size);

// Converts pixels laid out as SxPackedColor words (bytes A, R, G, B; straight alpha) between an
// RGB ICC profile and sRGB in place: from the profile to sRGB, or from sRGB to the profile when
// toProfile is set (perceptual intent; the alpha bytes are kept). A profile Little CMS cannot use
// for such a transform leaves the pixels as they are. True when they were converted.
bool convertArgbPixels (uint8_t* argb, size_t pixelCount, const void* profile, size_t size, bool toProfile);

// Turns rows of 8-bit CMYK samples (4 bytes a pixel, ink amounts, 0 = no ink) into opaque ARGB.
// With a usable CMYK profile the conversion goes through it; otherwise each colour channel is
// (255 - ink) * (255 - black) / 255, rounded. inverted = the samples are stored as 255 - ink (the
// way Adobe writes CMYK JPEGs).
class CmykConverter
{
public:
    CmykConverter (const void* profile, size_t size, bool inverted);
    ~CmykConverter();
    CmykConverter (const CmykConverter&) = delete;
    CmykConverter& operator= (const CmykConverter&) = delete;

    // in and out may be the same buffer (4 bytes a pixel each).
    void convertRow (const uint8_t* cmyk, uint8_t* argb, int pixels) const;
    bool usesProfile() const { return transform != nullptr; }

private:
    void* transform = nullptr;
    bool inverted = false;
};
} // namespace sx
