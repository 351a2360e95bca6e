/*
 * Checks how image files and ready bitmaps become SxImageRgbaBytes objects. Most tests write
 * generated bytes into a temporary folder, pass the full path to loadImageFromFile and look at the
 * size and a few pixels of the result. The file's extension picks between the raw decoder and the
 * decoders that go by content. Failure has two forms that callers must tell apart: null when there
 * is no file to read, and an image of width 0 when the file is there but cannot be decoded. The
 * caller owns what is returned, so each image is held in an ImagePtr.
 */
#include "imaging/PhotoLoading.h"
#include "imaging/SxImageRgbaBytes.h"
#include "support/PhotoFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct ImageDeleter
{
    // unique_ptr calls this only for a pointer that is not null, so an ImagePtr may hold a failed
    // load.
    void operator() (SxImageRgbaBytes* image) const { delete image; }
};
using ImagePtr = std::unique_ptr<SxImageRgbaBytes, ImageDeleter>;
} // namespace

TEST (PhotoLoading, LoadsAFileIntoAnImageThatOwnsThePixels)
{
    sxtest::TempFolder folder;
    const auto file = folder.child ("photo.png");
    sxtest::writeBytes (file, sxtest::makePng (sxtest::flatPicture (3, 2, 255, 255, 255, 128)));

    ImagePtr image (loadImageFromFile (file.getFullPathName()));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->width, 3);
    EXPECT_EQ (image->height, 2);
    EXPECT_TRUE (image->ownsPixels);
    EXPECT_FALSE (image->identifier.isEmpty());
    // A half-transparent white pixel keeps premultiplied colours: alpha 128, red 128.
    EXPECT_EQ (image->getPixel (2, 1), sxPackColor (128, 128, 128, 128));
}

TEST (PhotoLoading, AdoptingABitmapKeepsItsBuffer)
{
    auto bitmap = sx::PhotoBitmap::allocate (4, 3);
    // The address is noted before the move, because the bitmap gives up its buffer there.
    const uint32_t* buffer = bitmap.pixels.get();
    ImagePtr image (adoptPhotoBitmap (std::move (bitmap)));
    EXPECT_EQ (static_cast<const void*> (image->pixels), static_cast<const void*> (buffer));
    EXPECT_EQ (image->width, 4);
    EXPECT_EQ (image->height, 3);
    // The moved-from bitmap must have let go of the buffer, or both it and the image would free
    // it.
    EXPECT_TRUE (bitmap.isEmpty());

    // An empty bitmap still gives an image object, of size 0 x 0, rather than null.
    ImagePtr empty (adoptPhotoBitmap ({}));
    ASSERT_NE (empty, nullptr);
    EXPECT_EQ (empty->width, 0);
    EXPECT_EQ (empty->height, 0);
}

TEST (PhotoLoading, RawExtensionsTakeTheRawRoadAndOthersAreDecodedByContent)
{
    // The same PNG bytes under different names: the raw decoder cannot read them, the content
    // decoder can, whatever the name says.
    sxtest::TempFolder folder;
    const auto png = sxtest::makePng (sxtest::gradientPicture (5, 4));
    // The mixed-case names show that the extension is compared without regard to case: "a.cR2"
    // takes the raw road just as "a.nef" does.
    const struct
    {
        const char* name;
        bool decoded;
    } cases[] = {
        {"a.png", true}, {"a.jpg", true},  {"a.tif", true},  {"a.psd", true},  {"a.txt", true},
        {"noext", true}, {"a.nef", false}, {"a.NEF", false}, {"a.Cr2", false}, {"a.cR2", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.child (c.name);
        sxtest::writeBytes (file, png);
        ImagePtr image (loadImageFromFile (file.getFullPathName()));
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->width, c.decoded ? 5 : 0);
        EXPECT_EQ (image->height, c.decoded ? 4 : 0);
    }
}

TEST (PhotoLoading, CameraRawFilesAreDevelopedUprightInSrgb)
{
    // A generated linear DNG stands in for a camera file: the raw decoder reads it by content.
    sxtest::TempFolder folder;
    // The width and height are those expected after turning. The stored picture is 40 x 30 in each
    // case, and orientation 6, a quarter turn clockwise, makes it 30 x 40.
    const struct
    {
        const char* name;
        int orientation;
        int width, height;
    } cases[] = {{"camera.NEF", 1, 40, 30}, {"camera.cr2", 1, 40, 30}, {"turned.nef", 6, 30, 40}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.child (c.name);
        sxtest::writeBytes (file, sxtest::makeLinearDng (40, 30, c.orientation));
        ImagePtr image (loadImageFromFile (file.getFullPathName()));
        ASSERT_NE (image, nullptr);
        // These stop the test on a wrong size, since the sample points below are worked out from
        // it: the warm one is (20, 2) upright and (27, 20) turned.
        ASSERT_EQ (image->width, c.width);
        ASSERT_EQ (image->height, c.height);

        // The warm half of the stored picture is at the top, or on the right once turned clockwise.
        const auto warm = c.orientation == 1 ? image->getPixel (c.width / 2, 2)
                                             : image->getPixel (c.width - 3, c.height / 2);
        const auto grey = c.orientation == 1 ? image->getPixel (c.width / 2, c.height - 3)
                                             : image->getPixel (2, c.height / 2);
        EXPECT_EQ (sxAlpha (warm), 255);
        EXPECT_GT (sxRed (warm), sxGreen (warm) + 20);
        EXPECT_GT (sxGreen (warm), sxBlue (warm) + 20);
        EXPECT_NEAR (sxRed (grey), sxGreen (grey), 3);
        EXPECT_NEAR (sxGreen (grey), sxBlue (grey), 3);
        // Black would also pass the two equality checks above, so the grey must have some
        // brightness.
        EXPECT_GT (sxGreen (grey), 40);
    }

    // The same file under an ordinary name goes to the content decoders, which do not develop raw data.
    const auto asTiff = folder.child ("camera.tif");
    sxtest::writeBytes (asTiff, sxtest::makeLinearDng (40, 30));
    ImagePtr undeveloped (loadImageFromFile (asTiff.getFullPathName()));
    ASSERT_NE (undeveloped, nullptr);
    EXPECT_EQ (undeveloped->width, 0);
}

TEST (PhotoLoading, MissingFilesGiveNullAndUndecodableOnesAnEmptyImage)
{
    sxtest::TempFolder folder;
    EXPECT_EQ (loadImageFromFile (folder.child ("missing.jpg").getFullPathName()), nullptr);
    EXPECT_EQ (loadImageFromFile (folder.child ("missing.nef").getFullPathName()), nullptr);
    EXPECT_EQ (loadImageFromFile (folder.get().getFullPathName()), nullptr); // a folder
    EXPECT_EQ (loadImageFromFile (""), nullptr);

    // One case for each road: text under a content-decoded name, a file of no bytes, and a single
    // byte under a raw name.
    const struct
    {
        const char* name;
        sxtest::Bytes bytes;
    } undecodable[] = {{"text.jpg", {'h', 'e', 'l', 'l', 'o'}}, {"empty.png", {}}, {"text.nef", {'x'}}};
    for (const auto& c : undecodable)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.child (c.name);
        sxtest::writeBytes (file, c.bytes);
        // Makes sure that the file exists even when there were no bytes to write; create() leaves
        // an existing file as it is. Without a file the loader would return null, which is the
        // other kind of failure.
        file.create();
        ImagePtr image (loadImageFromFile (file.getFullPathName()));
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->width, 0);
        EXPECT_EQ (image->pixels, nullptr);
    }
}
