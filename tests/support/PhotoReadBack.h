#pragma once
// Reading saved photo files back with the Debian libraries themselves (libjpeg, libpng, libtiff,
// openjpeg, exiv2), independently of the program's own decoders, for the save tests.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace sxtest
{
struct ReadBack
{
    bool ok = false;
    int width = 0;
    int height = 0;
    int channels = 0;          // samples per pixel in the file
    std::vector<uint8_t> rgba; // straight R, G, B, A per pixel (A = 255 without an alpha channel)
    double dpiX = 0.0;         // from the file's resolution fields; 0 when it has none
    double dpiY = 0.0;
    int tiffCompression = 0; // TIFF only
    bool tiffUnassociatedAlpha = false;

    const uint8_t* at (int x, int y) const
    {
        return rgba.data() +
               4 * (static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x));
    }
};

// How many pixels of every fourth row and column differ in colour between two pictures of one size
// (0 when either is unread or the sizes differ).
size_t differingPixels (const ReadBack& a, const ReadBack& b);

ReadBack readJpegFile (const juce::File& file);
ReadBack readPngFile (const juce::File& file);
ReadBack readTiffFile (const juce::File& file);
// JP2 files; the resolution comes from the "resc" box of the header.
ReadBack readJp2File (const juce::File& file);

// The format a file's first bytes announce: "JPEG", "PNG", "TIFF" or "JPEG2000"; empty for any
// other file or one that cannot be read.
juce::String photoFormatByMagic (const juce::File& file);

// The EXIF value's text as exiv2 prints it; empty when the key is absent or the file unreadable.
juce::String readExifText (const juce::File& file, const juce::String& key);
// How many EXIF entries of the file have keys starting with the prefix ("Exif.GPSInfo.").
int countExifKeys (const juce::File& file, const juce::String& prefix);
} // namespace sxtest
