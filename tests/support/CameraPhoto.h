#pragma once
// A JPEG as a camera leaves it: the gradient picture of PhotoFixtures.h with a JFIF density in
// dots per inch and an EXIF capture date (Exif.Photo.DateTimeOriginal).
#include <juce_core/juce_core.h>

namespace sxtest
{
// Writes the file and returns it.
juce::File writeCameraPhoto (const juce::File& file, int width, int height,
                             const juce::String& dateTimeOriginal, int dpiX = 300, int dpiY = 240);
} // namespace sxtest
