#include "frame/PhotoOpening.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/PhotoEncoders.h"
#include "support/CameraPhoto.h"
#include "support/PhotoFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// An uncompressed TIFF in one strip with its directory first, as many programs write them:
// 8-bit RGB, or CMYK (separated) of the same bytes.
sxtest::Bytes oneStripTiff (const sxtest::Picture& picture, bool cmyk)
{
    const uint16_t samples = cmyk ? 4 : 3;
    const uint32_t w = static_cast<uint32_t> (picture.width), h = static_cast<uint32_t> (picture.height);
    struct Entry
    {
        uint16_t tag, type;
        uint32_t count, value;
    };
    constexpr uint32_t entries = 10;
    const uint32_t ifdBytes = 2 + entries * 12 + 4;
    const uint32_t bitsAt = 8 + ifdBytes, dataAt = bitsAt + 8;
    const uint32_t dataBytes = w * h * samples;
    const Entry ifd[entries] = {
        {256, 4, 1, w},
        {257, 4, 1, h},
        {258, 3, samples, bitsAt}, // 8 bits a sample, listed after the directory
        {259, 3, 1, 1},
        {262, 3, 1, cmyk ? 5u : 2u},
        {273, 4, 1, dataAt},
        {277, 3, 1, samples},
        {278, 4, 1, h},
        {279, 4, 1, dataBytes},
        {284, 3, 1, 1},
    };
    sxtest::Bytes out;
    auto put16 = [&out] (uint32_t v) { out.insert (out.end(), {uint8_t (v), uint8_t (v >> 8)}); };
    auto put32 = [&] (uint32_t v)
    {
        put16 (v & 0xffff);
        put16 (v >> 16);
    };
    out.insert (out.end(), {'I', 'I', 42, 0});
    put32 (8);
    put16 (entries);
    for (const auto& e : ifd)
    {
        put16 (e.tag);
        put16 (e.type);
        put32 (e.count);
        if (e.type == 3 && e.count == 1)
        {
            put16 (e.value);
            put16 (0);
        }
        else
            put32 (e.value);
    }
    put32 (0);
    for (int i = 0; i < 4; ++i)
        put16 (8);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const auto* p = picture.at (x, y);
            if (cmyk)
                out.insert (out.end(), {uint8_t (255 - p[0]), uint8_t (255 - p[1]), uint8_t (255 - p[2]), 0});
            else
                out.insert (out.end(), {p[0], p[1], p[2]});
        }
    return out;
}

sxtest::Bytes firstPart (const sxtest::Bytes& bytes, double fraction)
{
    return sxtest::Bytes (bytes.begin(),
                          bytes.begin() + static_cast<long> (static_cast<double> (bytes.size()) * fraction));
}
} // namespace

TEST (PhotoOpening, DraggedFilesTheFrameTakes)
{
    const struct
    {
        juce::StringArray files;
        bool host;
        bool accepted;
    } cases[] = {
        {{"/p/photo.Jpeg"}, false, true},  {{"/p/PHOTO.nef"}, false, true},
        {{"/p/a.gif"}, false, false},      {{"/p/a.gif", "/p/b.cr2"}, false, true},
        {{"/p/notes.txt"}, false, false},  {{"/p/board.jhp"}, false, true},
        {{"/p/board.slate"}, false, true}, // the project extension
        {{"/p/photo.jpg"}, true, false},   // a host application's own photo
    };
    for (const auto& c : cases)
        EXPECT_EQ (isPhotoDragAccepted (c.files, c.host, "slate"), c.accepted)
            << c.files.joinIntoString (", ");
}

TEST (PhotoOpening, APhotoComesWithItsResolutionAndCameraData)
{
    sxtest::TempFolder folder;
    const auto file = sxtest::writeCameraPhoto (folder.child ("photo.jpg"), 64, 48, "2020:01:02 03:04:05");

    auto photo = loadPhotoForOpening (file);
    ASSERT_TRUE (photo.ok()) << photo.errorMessage;
    EXPECT_EQ (photo.image->width, 64);
    EXPECT_EQ (photo.image->height, 48);
    EXPECT_FLOAT_EQ (photo.origin.properties.dpiX, 300.0f);
    EXPECT_FLOAT_EQ (photo.origin.properties.dpiY, 240.0f);
    EXPECT_EQ (photo.origin.properties.exif.getText ("Exif.Photo.DateTimeOriginal"), "2020:01:02 03:04:05");

    // Without resolution data: 72 x 72.
    const auto png = folder.child ("plain.png");
    sxtest::writeBytes (png, sxtest::makePng (sxtest::gradientPicture (5, 5)));
    auto plain = loadPhotoForOpening (png);
    ASSERT_TRUE (plain.ok());
    EXPECT_FLOAT_EQ (plain.origin.properties.dpiX, 72.0f);
    EXPECT_FLOAT_EQ (plain.origin.properties.dpiY, 72.0f);
    EXPECT_TRUE (plain.origin.properties.exif.isEmpty());
}

TEST (PhotoOpening, WhatCannotBeDecodedIsRefusedWithAMessage)
{
    sxtest::TempFolder folder;
    const auto text = folder.child ("letter.jpg");
    ASSERT_TRUE (text.replaceWithText ("Dear friend, this is no photo."));
    const auto cut = folder.child ("cut.png");
    auto png = sxtest::makePng (sxtest::gradientPicture (40, 40));
    png.resize (40);
    sxtest::writeBytes (cut, png);
    const auto empty = folder.child ("empty.tif");
    ASSERT_TRUE (empty.create());

    for (const auto& file : {text, cut, empty, folder.child ("missing.jpg")})
    {
        auto photo = loadPhotoForOpening (file);
        EXPECT_FALSE (photo.ok()) << file.getFileName();
        EXPECT_EQ (photo.errorTitle, "Cannot Open Photo");
        EXPECT_TRUE (photo.errorMessage.contains (file.getFileName())) << photo.errorMessage;
    }
}

// A JPEG or an uncompressed TIFF cut short opens at its full size with the part that was read, and
// a notice that part of it may be missing; a whole file, and one with stray bytes before its end
// marker (harmless, and common in cameras' files), open without one.
TEST (PhotoOpening, ADamagedPhotoOpensWithANotice)
{
    sxtest::TempFolder folder;
    const auto picture = sxtest::gradientPicture (64, 48);
    const auto whole = sxtest::makeJpeg (picture);
    auto strayBytes = whole;
    strayBytes.insert (strayBytes.end() - 2, {0x11, 0x22, 0x33});
    const auto rgbTiff = oneStripTiff (picture, false), cmykTiff = oneStripTiff (picture, true);
    const struct
    {
        const char* name;
        sxtest::Bytes bytes;
        bool notice;
    } cases[] = {
        {"whole.jpg", whole, false},
        {"stray.jpg", strayBytes, false},
        {"cut.jpg", sxtest::Bytes (whole.begin(), whole.begin() + static_cast<long> (whole.size() * 6 / 10)),
         true},
        {"whole.tif", rgbTiff, false},
        {"whole CMYK.tif", cmykTiff, false},
        {"cut.tif", firstPart (rgbTiff, 0.7), true},
        {"cut CMYK.tif", firstPart (cmykTiff, 1.0 / 3), true},
        {"one byte short.tif", firstPart (rgbTiff, 1.0 - 0.5 / static_cast<double> (rgbTiff.size())), true},
    };
    for (const auto& c : cases)
    {
        const auto file = folder.child (c.name);
        sxtest::writeBytes (file, c.bytes);
        auto photo = loadPhotoForOpening (file);
        EXPECT_TRUE (photo.ok()) << c.name << ": " << photo.errorMessage;
        if (!photo.ok())
            continue;
        EXPECT_EQ (photo.image->width, 64) << c.name;
        EXPECT_EQ (photo.image->height, 48) << c.name;
        EXPECT_EQ (photo.noticeTitle.isNotEmpty(), c.notice) << c.name;
        if (c.notice)
        {
            EXPECT_EQ (photo.noticeTitle, "Damaged Photo");
            EXPECT_TRUE (photo.noticeMessage.contains (c.name)) << photo.noticeMessage;
        }
    }
}

namespace
{
// The picture as this program saves it (its own encoder, as a person's photo saved earlier).
sxtest::Bytes savedByThisProgram (const sxtest::Picture& picture, sx::SavedPhotoFormat format)
{
    SxImageRgbaBytes image (picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const uint8_t* p = picture.at (x, y);
            uint8_t* q = image.getRow (y) + 4 * x; // A, R, G, B
            q[0] = p[3];
            q[1] = p[0];
            q[2] = p[1];
            q[3] = p[2];
        }
    juce::MemoryOutputStream out;
    sx::PhotoEncodeSettings settings;
    settings.format = format;
    juce::String error;
    EXPECT_TRUE (sx::encodePhoto (image, out, settings, error)) << error;
    const auto* bytes = static_cast<const uint8_t*> (out.getData());
    return sxtest::Bytes (bytes, bytes + out.getDataSize());
}
} // namespace

namespace
{
// The gradient with noise of up to 63 in each colour, which compresses as little as a photo does:
// a cut in a PNG's data leaves rows that inflate.
sxtest::Picture noisyPicture (int width, int height)
{
    auto picture = sxtest::gradientPicture (width, height);
    uint32_t state = 12345;
    for (size_t i = 0; i < picture.rgba.size(); ++i)
        if (i % 4 != 3)
        {
            state = state * 1664525u + 1013904223u;
            picture.rgba[i] = static_cast<uint8_t> (picture.rgba[i] ^ (state >> 26));
        }
    return picture;
}
} // namespace

// Every format cut short opens with the part that is there and the notice, at each point it can be
// cut after its header: the part kept decodes as the whole file does (its first rows; a BMP's last,
// stored first), and no file is used in part without a word.
TEST (PhotoOpening, EveryFormatCutShortOpensWithANotice)
{
    sxtest::TempFolder folder;
    const auto picture = noisyPicture (96, 64);
    sxtest::RawTiffLayout tiled, planar16;
    tiled.tileSide = 16;
    planar16.tileSide = 16;
    planar16.planar = true;
    planar16.bitsPerSample = 16;
    // Compressed TIFFs in strips and in one strip, which a cut anywhere leaves unread whole.
    sxtest::TiffOptions packBits, jpegTiff, lzwOneStrip, packBitsOneStrip, jpegOneStrip;
    packBits.compression = packBitsOneStrip.compression = 32773;
    jpegTiff.compression = jpegOneStrip.compression = 7;
    lzwOneStrip.compression = 5;
    jpegTiff.rowsPerStrip = 16;
    lzwOneStrip.rowsPerStrip = packBitsOneStrip.rowsPerStrip = jpegOneStrip.rowsPerStrip = 64;
    const struct
    {
        const char* name;
        sxtest::Bytes bytes;
        std::vector<double> cuts;
        int keptRow; // a row the file holds before its other rows, when its first half is there; -1 none
    } formats[] = {
        {"tiled.tif", sxtest::makeRawTiff (picture, tiled), {0.05, 0.1, 0.5, 0.9, 0.95, 0.99}, 0},
        {"tiled 16-bit planes.tif", sxtest::makeRawTiff (picture, planar16), {0.05, 0.5, 0.95}, -1},
        {"saved.png", savedByThisProgram (picture, sx::SavedPhotoFormat::png), {0.1, 0.5, 0.9, 0.99}, 0},
        {"saved.tif",
         sxtest::withTiffDirectoryFirst (savedByThisProgram (picture, sx::SavedPhotoFormat::tiff)),
         {0.5, 0.95},
         0},
        {"packbits.tif",
         sxtest::withTiffDirectoryFirst (sxtest::makeTiff (picture, packBits)),
         {0.5, 0.95},
         0},
        {"jpeg.tif", sxtest::withTiffDirectoryFirst (sxtest::makeTiff (picture, jpegTiff)), {0.5, 0.95}, -1},
        {"lzw one strip.tif",
         sxtest::withTiffDirectoryFirst (sxtest::makeTiff (picture, lzwOneStrip)),
         {0.5, 0.95},
         0},
        {"packbits one strip.tif",
         sxtest::withTiffDirectoryFirst (sxtest::makeTiff (picture, packBitsOneStrip)),
         {0.5, 0.95},
         0},
        {"jpeg one strip.tif",
         sxtest::withTiffDirectoryFirst (sxtest::makeTiff (picture, jpegOneStrip)),
         {0.5, 0.95},
         -1},
        {"photo.bmp", sxtest::makeBmp (picture), {0.1, 0.5, 0.9, 0.99}, 63},
        {"ramp.gif", sxtest::makeRampGif (96, 64), {0.1, 0.5, 0.9, 0.99}, 0},
        {"layers.psd", sxtest::makePsd (picture), {0.1, 0.5, 0.9, 0.99}, -1},
    };
    for (const auto& f : formats)
    {
        const auto whole = folder.child (juce::String ("whole ") + f.name);
        sxtest::writeBytes (whole, f.bytes);
        const auto wholePhoto = loadPhotoForOpening (whole);
        ASSERT_TRUE (wholePhoto.ok()) << f.name << ": " << wholePhoto.errorMessage;
        EXPECT_TRUE (wholePhoto.noticeTitle.isEmpty()) << f.name;
        for (const double cut : f.cuts)
        {
            const auto file = folder.child (juce::String (juce::roundToInt (cut * 100)) + "% " + f.name);
            sxtest::writeBytes (file, firstPart (f.bytes, cut));
            const auto photo = loadPhotoForOpening (file);
            SCOPED_TRACE (file.getFileName());
            EXPECT_TRUE (photo.ok()) << photo.errorMessage;
            if (!photo.ok())
                continue;
            EXPECT_EQ (photo.image->width, 96);
            EXPECT_EQ (photo.image->height, 64);
            EXPECT_EQ (photo.noticeTitle, "Damaged Photo");
            if (f.keptRow >= 0 && cut >= 0.5)
                EXPECT_EQ (std::memcmp (photo.image->getRow (f.keptRow), wholePhoto.image->getRow (f.keptRow),
                                        96 * 4),
                           0);
        }
    }
}
