#include "frame/PhotoOpening.h"
#include "imaging/SxImageRgbaBytes.h"
#include "support/CameraPhoto.h"
#include "support/PhotoFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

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

// A JPEG cut short opens at its full size with the part that was read, and a notice that part of
// it may be missing; a whole file, and one with stray bytes before its end marker (harmless, and
// common in cameras' files), open without one.
TEST (PhotoOpening, ADamagedJpegOpensWithANotice)
{
    sxtest::TempFolder folder;
    const auto whole = sxtest::makeJpeg (sxtest::gradientPicture (64, 48));
    auto strayBytes = whole;
    strayBytes.insert (strayBytes.end() - 2, {0x11, 0x22, 0x33});
    const struct
    {
        const char* name;
        sxtest::Bytes bytes;
        bool notice;
    } cases[] = {
        {"whole.jpg", whole, false},
        {"stray.jpg", strayBytes, false},
        {"cut.jpg", sxtest::Bytes (whole.begin(), whole.begin() + static_cast<long> (whole.size() * 6 / 10)), true},
    };
    for (const auto& c : cases)
    {
        const auto file = folder.child (c.name);
        sxtest::writeBytes (file, c.bytes);
        auto photo = loadPhotoForOpening (file);
        ASSERT_TRUE (photo.ok()) << c.name << ": " << photo.errorMessage;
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
