#pragma once
// Small photo files made in memory for the decoder tests (and as seeds for the decoder fuzzer):
// each format written through its own library (libjpeg, libpng, libtiff, exiv2) or, for BMP, PSD
// and GIF, from bytes laid out by hand.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace sxtest
{
// A straight-alpha picture: width x height pixels of R, G, B, A bytes, rows top to bottom.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* at (int x, int y) const
    {
        return rgba.data() +
               4 * (static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x));
    }
};

// A w x h opaque picture whose pixel (x, y) is R = 40 x + 10, G = 30 y + 20, B = 200 - 10 (x + y).
Picture gradientPicture (int width, int height);
// A w x h picture of one colour.
Picture flatPicture (int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

using Bytes = std::vector<uint8_t>;

struct JpegOptions
{
    int quality = 95;
    int densityUnit = -1; // JFIF density unit (0 none, 1 per inch, 2 per cm); -1 writes no JFIF marker
    int densityX = 72;
    int densityY = 72;
    bool gray = false;      // one grey component (from the red channel)
    bool adobeCmyk = false; // four components C, M, Y, K stored inverted, with an Adobe marker
    Bytes iccProfile;       // written in APP2 markers when not empty
};
// Colour is not subsampled. For adobeCmyk, each pixel's R, G, B, A bytes are taken as the ink amounts C, M,
// Y, K.
Bytes makeJpeg (const Picture& picture, const JpegOptions& options = {});

struct PngOptions
{
    bool alpha = true;
    int physUnit = -1; // pHYs unit (0 unknown, 1 metre); -1 writes no pHYs
    uint32_t physX = 0;
    uint32_t physY = 0;
    Bytes iccProfile; // written as iCCP when not empty
};
Bytes makePng (const Picture& picture, const PngOptions& options = {});

struct TiffOptions
{
    int bitsPerSample = 8; // 8 or 16 (16-bit samples are the 8-bit value repeated)
    bool alpha = false;    // unassociated alpha as a fourth sample
    bool cmyk = false;     // separated C, M, Y, K from the R, G, B, A bytes
    int orientation = 1;
    float resolutionX = 0.0f; // written with the unit when positive
    float resolutionY = 0.0f;
    int resolutionUnit = 2; // 1 none, 2 inch, 3 cm
    int compression = 1;    // 1 none, 5 LZW, 7 JPEG, 8 deflate, 32773 PackBits
    int rowsPerStrip = 2;   // JPEG: a multiple of 8
    Bytes iccProfile;
};
// Built through a temporary file, as libtiff writes files.
Bytes makeTiff (const Picture& picture, const TiffOptions& options = {});

// An uncompressed TIFF laid out by hand, its directory first and its data after it, as cameras and
// some writers lay theirs: RGB from the picture (or, with extraSamples, grey from its red byte
// followed by that many extra samples of 0x80), 8 or 16 bits a sample, in strips of rowsPerStrip
// rows (0: one strip) or in tileSide x tileSide tiles, its planes interleaved or one after the
// other. The data ends after fileBytes bytes of the file when that is less than it takes (the rest
// never made: pictures of gigabytes cost only the part kept).
struct RawTiffLayout
{
    int bitsPerSample = 8;
    int extraSamples = -1; // -1: RGB; 0 or more: grey with that many extra samples
    bool planar = false;
    uint32_t rowsPerStrip = 0;
    uint32_t tileSide = 0;
    uint64_t fileBytes = UINT64_MAX;
    uint16_t compression = 1; // the tag only: the data is written uncompressed all the same
};
Bytes makeRawTiff (const Picture& picture, const RawTiffLayout& layout);
// The same for a picture of which only the size is given (the samples are 0x80).
Bytes makeRawTiff (uint32_t width, uint32_t height, const RawTiffLayout& layout);

// A classic little-endian TIFF as libtiff writes it (strip data first, the directory at the end)
// with its directory moved to the front, so that the file cut short keeps its directory.
Bytes withTiffDirectoryFirst (const Bytes& tiff);

// A 24-bit bottom-up BMP (BITMAPINFOHEADER) with the given pixels per metre.
Bytes makeBmp (const Picture& picture, int32_t pixelsPerMetre = 2835);

// An uncompressed 8-bit RGB Photoshop file whose composite is the picture,
// with a resolution resource (pixels per inch, omitted when 0) and an ICC resource when given.
Bytes makePsd (const Picture& picture, double resolution = 0.0, const Bytes& iccProfile = {});

// A camera raw file a raw decoder can develop: a linear DNG (16-bit linear RGB samples, sRGB
// primaries, neutral white balance) whose top half is warm (R > G > B) and bottom half neutral grey.
Bytes makeLinearDng (int width, int height, int orientation = 1);
// A camera raw file as a sensor records it: a DNG of one 16-bit sample a pixel behind red, green
// and blue filters in an RGGB mosaic, which a raw decoder interpolates (demosaics). Red rises from
// left to right, blue from top to bottom and green along the diagonal, with noise of up to 2047.
Bytes makeBayerDng (int width, int height);

// A 2 x 2 GIF: red, green / blue, white.
Bytes makeGif();
// A GIF of the picture's size whose pixel (x, y) is palette entry (x + 3 y) mod 128, a grey ramp of
// 128 levels (entry i is 2 i), coded with a clear code every 100 pixels so every code is one byte.
Bytes makeRampGif (int width, int height);

// Pictures that lie about their size: a 66-byte PNG (header, a tiny data chunk, end, all with
// their checksums) claiming width x height, and a small JPEG whose frame header is changed to
// claim width x height.
Bytes makePngClaimingSize (uint32_t width, uint32_t height);
Bytes makeJpegClaimingSize (uint16_t width, uint16_t height);

// ICC profiles made with Little CMS: RGB with sRGB primaries and gamma 1.0; grey with gamma 1.0.
Bytes linearRgbProfile();
Bytes linearGrayProfile();

// The bytes of a file; writes them to a file.
Bytes readBytes (const juce::File& file);
void writeBytes (const juce::File& file, const Bytes& bytes);
} // namespace sxtest
