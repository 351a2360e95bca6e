#pragma once
// The encoders of PhotoEncoders.cpp that live in files of their own.
#include "imaging/codecs/PhotoEncoders.h"

namespace sx
{
// Whether any pixel is not opaque.
bool hasTransparency (const SxImageRgbaBytes& picture);

// The camera data with its pixel dimensions set to the picture's (nothing when it is empty).
PhotoExif exifForPicture (const PhotoExif& exif, const SxImageRgbaBytes& picture);

// A usable resolution: positive and finite, else 72.
float dpiOrDefault72 (float dpi);

// The encoders write the whole file into out, from its start; out must allow going back to an
// earlier position (libtiff fills in offsets after the data).
bool encodeTiff (const SxImageRgbaBytes& picture, juce::OutputStream& out,
                 const PhotoEncodeSettings& settings, juce::String& error);
// Writes the camera data into the file itself (exiv2's own JP2 writer rebuilds the header box
// and would drop the alpha and resolution boxes).
bool encodeJpeg2000 (const SxImageRgbaBytes& picture, juce::OutputStream& out,
                     const PhotoEncodeSettings& settings, juce::String& error);

// The resolution of a JPEG 2000 box (JP2 "resc"/"resd"): value = numerator / denominator *
// 10^exponent grid points per metre.
struct Jp2Resolution
{
    uint16_t numerator = 0;
    uint16_t denominator = 1;
    int8_t exponent = 0;
};
Jp2Resolution jp2ResolutionForDpi (float dpi);
} // namespace sx
