// The photo object's picture and the full-resolution working size.
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SourcePictures.h"

#include <gtest/gtest.h>

using chalk::PixelSize;

// The longer side is fitted to 1500, small photos being enlarged too, and one pixel is then added
// to each side: 100 x 10 becomes 1500 x 150, then 1501 x 151. An empty photo is left with just the
// added pixel.
TEST (SourcePictures, PictureSizeTable)
{
    struct Case
    {
        PixelSize photo, picture;
    };
    const Case cases[] = {
        {{4000, 3000}, {1501, 1126}},
        {{3000, 4000}, {1126, 1501}},
        {{1500, 1500}, {1501, 1501}},
        {{640, 480}, {1501, 1126}},
        {{100, 10}, {1501, 151}},
        {{1, 1}, {1501, 1501}},
        {{0, 0}, {1, 1}},
        {{60000, 40000}, {1501, 1001}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (chalk::sourcePictureSize (c.photo.width, c.photo.height), c.picture)
            << c.photo.width << " x " << c.photo.height;
}

// The longer side becomes 3001 and the other is cut to a whole number: 3001 x 1500 / 2000 =
// 2250.75 gives 2250. A photo one pixel wide or high keeps its size.
TEST (SourcePictures, FullResolutionSizeTable)
{
    struct Case
    {
        PixelSize photo, fitted;
    };
    const Case cases[] = {
        {{2000, 1500}, {3001, 2250}}, {{1500, 2000}, {2250, 3001}},
        {{4000, 3000}, {3001, 2250}}, {{6000, 4000}, {3001, 2000}},
        {{3001, 3001}, {3001, 3001}}, {{1, 500}, {1, 500}},
        {{500, 1}, {500, 1}},         {{0, 0}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (chalk::hiResSourceSize (c.photo.width, c.photo.height), c.fitted)
            << c.photo.width << " x " << c.photo.height;
}

TEST (SourcePictures, HiResSourceIsEnlargedOnlyWhenSmaller)
{
    ChalkboardEffect effect;
    SxImageRef<SxImageRgbaBytes> small (new SxImageRgbaBytes (2000, 1500));
    small->fill (sxPackColor (10, 20, 30, 255));
    SxImageRef<SxImageRgbaBytes> enlarged (effect.prepareHiResSource (small.get()));
    ASSERT_NE (enlarged.get(), small.get());
    EXPECT_EQ (enlarged->width, 3001);
    EXPECT_EQ (enlarged->height, 2250);
    EXPECT_EQ (enlarged->getPixel (1500, 1000), sxPackColor (10, 20, 30, 255));

    // Larger photos come back as they are, though hiResSourceSize() would reduce them. This one is
    // on the stack, so the result is only compared and not given to an SxImageRef, which would
    // release it.
    SxImageRgbaBytes large (4000, 3000);
    EXPECT_EQ (effect.prepareHiResSource (&large), &large);
    // Stays on for the rest of the test, the null case included.
    effect.setWorksForHost (true);
    small->retain();
    EXPECT_EQ (effect.prepareHiResSource (small.get()), small.get()) << "a host gets the photo unchanged";
    small->release();
    EXPECT_EQ (effect.prepareHiResSource (nullptr), nullptr);
}

// The left half is opaque blue and the right half fully transparent black, which must come out
// white. The seam lands near x = 750, so the pixels read at 100 and 1400 are well clear of any
// blending there.
TEST (SourcePictures, PictureIsFlattenedOntoWhite)
{
    SxImageRgbaBytes photo (40, 30);
    photo.fill (sxPackColor (0, 0, 0, 0));
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 30; ++y)
            photo.setPixel (sxPackColor (0, 0, 200, 255), x, y);
    SxImageRef<SxImageRgbaBytes> picture (makeSourcePicture (&photo));
    ASSERT_TRUE (picture);
    EXPECT_EQ (picture->width, 1501);
    EXPECT_EQ (picture->height, 1126);
    EXPECT_EQ (picture->getPixel (100, 500), sxPackColor (0, 0, 200, 255));
    EXPECT_EQ (picture->getPixel (1400, 500), sxPackColor (255, 255, 255, 255));

    // Null and empty photos both give no picture, even though sourcePictureSize() answers 1 x 1
    // for an empty one.
    EXPECT_EQ (makeSourcePicture (nullptr), nullptr);
    SxImageRgbaBytes empty;
    EXPECT_EQ (makeSourcePicture (&empty), nullptr);
}
