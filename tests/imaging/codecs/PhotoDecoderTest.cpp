/*
 * Checks that photo files held in memory decode to the expected pixels, that their format is
 * recognised from the bytes, and that implausible sizes are refused. A typical case builds a small
 * Picture of RGBA bytes, has a sxtest maker encode it and passes the result through decode to
 * sx::decodePhotoData. expectPicture then compares the bitmap with the Picture by way of pixelAt,
 * with a tolerance where the encoding is lossy.
 */
#include "imaging/codecs/PhotoDecoder.h"
#include "support/PhotoFixtures.h"

#include <gtest/gtest.h>

#include <random>

using sxtest::Bytes;
using sxtest::Picture;

namespace
{
// The channels are ints so that a failed check prints numbers; gtest shows a uint8_t as a
// character.
struct DecoderArgb
{
    int a, r, g, b;
};

// The bitmap keeps four bytes per pixel in the order alpha, red, green, blue, while a Picture
// starts with red and ends with alpha. Nothing here checks that x and y lie inside the bitmap.
DecoderArgb pixelAt (const sx::PhotoBitmap& bitmap, int x, int y)
{
    const uint8_t* p = bitmap.row (y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

sx::PhotoBitmap decode (const Bytes& bytes, const sx::DecodeLimits& limits = {})
{
    return sx::decodePhotoData (bytes.data(), bytes.size(), limits);
}

// The bitmap has the picture's size and every pixel is within the tolerance of it (opaque).
void expectPicture (const sx::PhotoBitmap& bitmap, const Picture& picture, int tolerance)
{
    // A fatal failure leaves this helper at once, so a wrong size never reaches the loops, which
    // would then index out of range. The calling test carries on with its next case.
    ASSERT_EQ (bitmap.width, picture.width);
    ASSERT_EQ (bitmap.height, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const auto got = pixelAt (bitmap, x, y);
            const uint8_t* want = picture.at (x, y);
            EXPECT_EQ (got.a, 255) << x << "," << y;
            EXPECT_NEAR (got.r, want[0], tolerance) << x << "," << y;
            EXPECT_NEAR (got.g, want[1], tolerance) << x << "," << y;
            EXPECT_NEAR (got.b, want[2], tolerance) << x << "," << y;
        }
}

// 16 x 32, the top 16 rows one colour and the bottom 16 another: aligned to JPEG's colour blocks.
Picture twoBands()
{
    auto p = sxtest::flatPicture (16, 32, 200, 100, 50);
    // Half of 16 x 32 x 4 bytes is 1024, the first byte of row 16.
    for (size_t i = p.rgba.size() / 2; i < p.rgba.size(); i += 4)
        p.rgba[i] = 30, p.rgba[i + 1] = 60, p.rgba[i + 2] = 220;
    return p;
}

Picture fromRows (int width, const std::vector<uint32_t>& rgb)
{
    // The height follows from the number of values: six with width 3 give two rows, so the list
    // has to fill whole rows. A value is 0xRRGGBB and gets alpha 255.
    Picture p{width, static_cast<int> (rgb.size()) / width, {}};
    for (auto v : rgb)
        p.rgba.insert (p.rgba.end(), {static_cast<uint8_t> (v >> 16), static_cast<uint8_t> (v >> 8),
                                      static_cast<uint8_t> (v), 255});
    return p;
}
} // namespace

TEST (PhotoDecoder, EachFormatDecodesToItsPicture)
{
    const auto gradient = sxtest::gradientPicture (5, 4);
    sxtest::JpegOptions bestJpeg;
    bestJpeg.quality = 100;
    sxtest::PngOptions noAlpha;
    noAlpha.alpha = false;
    sxtest::TiffOptions wide, lzw;
    wide.bitsPerSample = 16;
    lzw.compression = 5;

    const struct
    {
        const char* name;
        Bytes bytes;
        Picture expected;
        int tolerance;
    } cases[] = {
        {"PNG with alpha", sxtest::makePng (gradient), gradient, 0},
        {"PNG without alpha", sxtest::makePng (gradient, noAlpha), gradient, 0},
        {"JPEG", sxtest::makeJpeg (twoBands(), bestJpeg), twoBands(), 4},
        {"TIFF 8-bit", sxtest::makeTiff (gradient), gradient, 0},
        {"TIFF 16-bit reduced to 8", sxtest::makeTiff (gradient, wide), gradient, 0},
        {"TIFF LZW", sxtest::makeTiff (gradient, lzw), gradient, 0},
        {"BMP", sxtest::makeBmp (gradient), gradient, 0},
        {"PSD composite", sxtest::makePsd (gradient), gradient, 0},
        {"GIF first frame", sxtest::makeGif(), fromRows (2, {0xff0000, 0x00ff00, 0x0000ff, 0xffffff}), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectPicture (decode (c.bytes), c.expected, c.tolerance);
    }
}

TEST (PhotoDecoder, TransparentPixelsComeOutPremultiplied)
{
    // Premultiplying scales each colour by alpha / 255: the last pixel's 100 and 50 at alpha 51
    // become 20 and 10, and the second pixel loses its colour entirely at alpha 0.
    Picture p{4, 1, {255, 255, 255, 128, 200, 100, 50, 0, 255, 0, 0, 255, 100, 50, 0, 51}};
    sxtest::TiffOptions withAlpha;
    withAlpha.alpha = true;
    for (const auto& bytes : {sxtest::makePng (p), sxtest::makeTiff (p, withAlpha)})
    {
        const auto bitmap = decode (bytes);
        ASSERT_EQ (bitmap.width, 4);
        const DecoderArgb expected[] = {
            {128, 128, 128, 128}, {0, 0, 0, 0}, {255, 255, 0, 0}, {51, 20, 10, 0}};
        for (int x = 0; x < 4; ++x)
        {
            const auto got = pixelAt (bitmap, x, 0);
            EXPECT_EQ (got.a, expected[x].a) << x;
            EXPECT_EQ (got.r, expected[x].r) << x;
            EXPECT_EQ (got.g, expected[x].g) << x;
            EXPECT_EQ (got.b, expected[x].b) << x;
        }
    }
}

TEST (PhotoDecoder, TiffOrientationTurnsThePictureUpright)
{
    // Upright picture: A B C / D E F. Each case stores it as a camera with that orientation would.
    enum : uint32_t
    {
        A = 0x100000,
        B = 0x200000,
        C = 0x300000,
        D = 0x400000,
        E = 0x500000,
        F = 0x600000
    };
    // The stored pixels are listed row by row. Orientation 6 stores C F / B E / A D: its first row
    // is the upright picture's right column, read downwards. Cases 5 to 8 are stored 2 wide and 3
    // high, so the decoder must swap the sides as well as move the pixels.
    const struct
    {
        int orientation;
        int storedWidth;
        std::vector<uint32_t> stored;
    } cases[] = {
        {1, 3, {A, B, C, D, E, F}}, {2, 3, {C, B, A, F, E, D}}, {3, 3, {F, E, D, C, B, A}},
        {4, 3, {D, E, F, A, B, C}}, {5, 2, {A, D, B, E, C, F}}, {6, 2, {C, F, B, E, A, D}},
        {7, 2, {F, C, E, B, D, A}}, {8, 2, {D, A, E, B, F, C}},
    };
    const auto upright = fromRows (3, {A, B, C, D, E, F});
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.orientation);
        sxtest::TiffOptions options;
        options.orientation = c.orientation;
        expectPicture (decode (sxtest::makeTiff (fromRows (c.storedWidth, c.stored), options)), upright, 0);
    }
}

TEST (PhotoDecoder, EmbeddedProfilesAreConvertedToSrgb)
{
    // Grey 128 in a linear-light profile is 21.6 % of full light: 188 in sRGB.
    const auto grey = sxtest::flatPicture (16, 16, 128, 128, 128);
    const auto profile = sxtest::linearRgbProfile();
    sxtest::JpegOptions jpeg, grayJpeg;
    jpeg.quality = 100;
    jpeg.iccProfile = profile;
    grayJpeg.gray = true;
    grayJpeg.iccProfile = sxtest::linearGrayProfile();
    sxtest::PngOptions png;
    png.iccProfile = profile;
    sxtest::TiffOptions tiff;
    tiff.iccProfile = profile;

    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"JPEG", sxtest::makeJpeg (grey, jpeg)},
        {"grey JPEG, grey profile", sxtest::makeJpeg (grey, grayJpeg)},
        {"PNG", sxtest::makePng (grey, png)},
        {"TIFF", sxtest::makeTiff (grey, tiff)},
        {"PSD", sxtest::makePsd (grey, 0.0, profile)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 128 / 255 is about 0.502 in linear light; the sRGB curve gives 1.055 x 0.502^(1/2.4) -
        // 0.055 = 0.737, and 0.737 x 255 is 188. Ignoring the profile would leave 128, far outside
        // the tolerance.
        expectPicture (decode (c.bytes), sxtest::flatPicture (16, 16, 188, 188, 188), 2);
    }

    // A damaged profile, or a grey profile on a colour picture, is ignored rather than failing it.
    const auto colour = sxtest::gradientPicture (5, 4);
    // These 200 equal bytes form no valid ICC header.
    png.iccProfile.assign (200, 0x55);
    expectPicture (decode (sxtest::makePng (colour, png)), colour, 0);
    png.iccProfile = sxtest::linearGrayProfile();
    expectPicture (decode (sxtest::makePng (colour, png)), colour, 0);
}

TEST (PhotoDecoder, CmykPicturesComeOutAsRgb)
{
    // Ink amounts C, M, Y, K and the colour each gives without a profile.
    const struct
    {
        uint8_t c, m, y, k;
        uint8_t r, g, b;
    } inks[] = {
        {0, 0, 0, 0, 255, 255, 255}, {255, 0, 0, 0, 0, 255, 255},   {0, 255, 255, 0, 255, 0, 0},
        {0, 0, 0, 255, 0, 0, 0},     {128, 0, 0, 0, 127, 255, 255},
    };
    for (const auto& ink : inks)
    {
        SCOPED_TRACE (testing::Message()
                      << int (ink.c) << " " << int (ink.m) << " " << int (ink.y) << " " << int (ink.k));
        // The four bytes per pixel carry C, M, Y, K here instead of RGBA. Without a profile each
        // ink is taken away from white: cyan 128 leaves red at 255 - 128 = 127, and black 255
        // brings all three colours to 0.
        const auto picture = sxtest::flatPicture (16, 16, ink.c, ink.m, ink.y, ink.k);
        const auto expected = sxtest::flatPicture (16, 16, ink.r, ink.g, ink.b);
        sxtest::JpegOptions jpeg;
        jpeg.adobeCmyk = true;
        jpeg.quality = 100;
        sxtest::TiffOptions tiff;
        tiff.cmyk = true;
        expectPicture (decode (sxtest::makeJpeg (picture, jpeg)), expected, 2);
        expectPicture (decode (sxtest::makeTiff (picture, tiff)), expected, 0);
    }
}

TEST (PhotoDecoder, FormatIsTakenFromTheContents)
{
    // A few leading bytes are enough: the MM entry is a bare big-endian TIFF header. The short BM
    // entry has 41 at offset 14, where a BMP states the size of its info header. For the empty
    // vector data() may be null, and size 0 must give unknown.
    const struct
    {
        Bytes bytes;
        sx::PhotoFormat format;
    } cases[] = {
        {sxtest::makeJpeg (twoBands()), sx::PhotoFormat::jpeg},
        {sxtest::makePng (twoBands()), sx::PhotoFormat::png},
        {sxtest::makeGif(), sx::PhotoFormat::gif},
        {sxtest::makeTiff (twoBands()), sx::PhotoFormat::tiff},
        {{'M', 'M', 0, '*', 0, 0, 0, 8}, sx::PhotoFormat::tiff},
        {sxtest::makeBmp (twoBands()), sx::PhotoFormat::bmp},
        {{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 41, 0, 0, 0},
         sx::PhotoFormat::unknown}, // unknown header size
        {sxtest::makePsd (twoBands()), sx::PhotoFormat::psd},
        {{'8', 'B', 'P', 'S', 0, 2}, sx::PhotoFormat::unknown}, // large-document variant
        {{'G', 'I', 'F', '8', '8', 'a'}, sx::PhotoFormat::unknown},
        {{}, sx::PhotoFormat::unknown},
    };
    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (sx::sniffPhotoFormat (cases[i].bytes.data(), cases[i].bytes.size()), cases[i].format) << i;
}

TEST (PhotoDecoder, SizeChecksRefuseWhatLimitsOrFileLengthCannotHold)
{
    const sx::DecodeLimits limits;
    const struct
    {
        uint64_t w, h;
        size_t bytes;
        // The number of pixels accepted per byte of file: one byte at 1024 allows 1000 x 1 but not
        // 2000 x 1. The last case has bytes enough and sides of an accepted length, yet its nearly
        // 2^32 pixels exceed the pixel limit.
        uint64_t density;
        bool ok;
    } cases[] = {
        {0, 1, 100, 8, false},
        {65535, 1, 1 << 20, 8, true},
        {65536, 1, 1 << 20, 8, false},
        {16384, 16384, size_t{1} << 30, 8, true},  // exactly 2^28 pixels
        {16385, 16384, size_t{1} << 30, 8, false}, // one row more
        {1000, 1, 1, 1024, true},
        {2000, 1, 1, 1024, false},
        {65535, 65535, size_t{1} << 40, 8, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::isPlausiblePhotoSize (c.w, c.h, c.bytes, c.density, limits), c.ok)
            << c.w << " x " << c.h;

    // The caller's limits hold for real files too.
    const auto png = sxtest::makePng (sxtest::gradientPicture (64, 64));
    sx::DecodeLimits small;
    // The picture has 64 x 64 = 4096 pixels: a limit of 1000 gives an empty bitmap, and exactly
    // 4096 still accepts it.
    small.maxPixels = 1000;
    EXPECT_TRUE (decode (png, small).isEmpty());
    small.maxPixels = 4096;
    EXPECT_EQ (decode (png, small).width, 64);
}
