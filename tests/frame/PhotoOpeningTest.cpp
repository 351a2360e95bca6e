#include "frame/PhotoOpening.h"
#include "imaging/SxImageRgbaBytes.h"
#include "support/CameraPhoto.h"
#include "support/PhotoFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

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
    return sxtest::Bytes (bytes.begin(), bytes.begin() + static_cast<long> (static_cast<double> (bytes.size()) * fraction));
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
        {"cut.jpg", sxtest::Bytes (whole.begin(), whole.begin() + static_cast<long> (whole.size() * 6 / 10)), true},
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
