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
