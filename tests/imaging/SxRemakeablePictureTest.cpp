// A picture whose pixels are let go and made again: the same pixels come back, mirrored as the
// picture was since, in copies too, and its stored bytes stay its own until it is mirrored.
#include "imaging/SxImageRef.h"
#include "imaging/SxRemakeablePicture.h"
#include "imaging/codecs/ImageFileFormats.h"

#include <gtest/gtest.h>

namespace
{
// Every pixel differs from its mirror images, and some are not opaque.
SxImageRgbaBytes* unevenPicture (int w, int h)
{
    auto* picture = new SxImageRgbaBytes (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture->setPixel (
                sxPackColor (x * 9 & 0xff, y * 13 & 0xff, (x + y) & 0xff, x % 3 == 0 ? 255 : 128), x, y);
    return picture;
}

std::vector<SxPackedColor> pixelsOf (const SxImageRgbaBytes& image)
{
    return {image.pixels, image.pixels + image.pixelCount()};
}

juce::MemoryBlock pngOf (const SxImageRgbaBytes& image)
{
    juce::MemoryOutputStream out;
    SxPNGImageFormat().writeImageToStream (image.toJuceImage(), out);
    return out.getMemoryBlock();
}
} // namespace

TEST (SxRemakeablePicture, PixelsMadeAgainAreThePixelsLetGoMirroredAsThePictureWas)
{
    const SxImageRef<SxImageRgbaBytes> drawn (unevenPicture (37, 23));
    int makes = 0;
    SxImageRef<SxRemakeablePicture> picture (SxRemakeablePicture::make (
        [&]
        {
            ++makes;
            return drawn->clone();
        }));
    ASSERT_TRUE (picture);
    EXPECT_EQ (pixelsOf (*picture), pixelsOf (*drawn));
    EXPECT_EQ (picture->letGoOfPixels(), 37u * 23u * 4u);
    EXPECT_FALSE (picture->hasPixels());
    EXPECT_EQ (picture->pixels, nullptr);
    EXPECT_EQ (picture->width, 37);
    EXPECT_EQ (picture->height, 23);
    EXPECT_EQ (picture->letGoOfPixels(), 0u);

    // Mirrored while let go, and both ways while held: made again, the pixels are those of the
    // drawing mirrored as often.
    picture->mirror (true);
    ASSERT_TRUE (picture->ensurePixels());
    SxImageRef<SxImageRgbaBytes> expected (drawn->clone());
    expected->flip (true);
    EXPECT_EQ (pixelsOf (*picture), pixelsOf (*expected));
    picture->mirror (false);
    expected->flip (false);
    EXPECT_EQ (pixelsOf (*picture), pixelsOf (*expected));
    picture->letGoOfPixels();

    // A copy of a picture let go has no pixels either, and makes the same ones; a copy of one
    // that holds them holds its own.
    SxImageRef<SxImageRgbaBytes> copy (copyOfPicture (*picture));
    auto& remadeCopy = dynamic_cast<SxRemakeablePicture&> (*copy);
    EXPECT_FALSE (remadeCopy.hasPixels());
    ASSERT_TRUE (remadeCopy.ensurePixels());
    EXPECT_EQ (pixelsOf (remadeCopy), pixelsOf (*expected));
    ASSERT_TRUE (picture->ensurePixels());
    SxImageRef<SxImageRgbaBytes> held (copyOfPicture (*picture));
    EXPECT_NE (held->pixels, picture->pixels);
    EXPECT_EQ (pixelsOf (*held), pixelsOf (*expected));
    EXPECT_EQ (makes, 4) << "made at first, then whenever pixels let go were asked for";

    // A plain picture's copy is a clone.
    SxImageRef<SxImageRgbaBytes> clone (copyOfPicture (*drawn));
    EXPECT_EQ (dynamic_cast<SxRemakeablePicture*> (clone.get()), nullptr);
    EXPECT_EQ (remakeablePixelBytes (drawn.get()), 0u);
    EXPECT_EQ (remakeablePixelBytes (picture.get()), 37u * 23u * 4u);
}

TEST (SxRemakeablePicture, DecodedFromStoredBytes)
{
    const SxImageRef<SxImageRgbaBytes> opaque (unevenPicture (20, 12));
    opaque->flattenOnto (sxPackColor (255, 255, 255, 255));
    const juce::MemoryBlock png = pngOf (*opaque);
    SxImageRef<SxRemakeablePicture> picture (SxRemakeablePicture::decode (png));
    ASSERT_TRUE (picture);
    EXPECT_EQ (pixelsOf (*picture), pixelsOf (*opaque));
    ASSERT_NE (picture->unchangedSourceBytes(), nullptr);
    EXPECT_EQ (*picture->unchangedSourceBytes(), png);
    picture->letGoOfPixels();
    ASSERT_TRUE (picture->ensurePixels());
    EXPECT_EQ (pixelsOf (*picture), pixelsOf (*opaque));
    picture->mirror (true);
    EXPECT_EQ (picture->unchangedSourceBytes(), nullptr) << "mirrored, it is no longer those bytes";

    // Bytes that decode to nothing give no picture.
    juce::MemoryBlock damaged (png);
    damaged.fillWith (7);
    EXPECT_FALSE (SxImageRef<SxRemakeablePicture> (SxRemakeablePicture::decode (damaged)));
    EXPECT_FALSE (SxImageRef<SxRemakeablePicture> (SxRemakeablePicture::make ([] { return nullptr; })));
}

// A picture of stored bytes not decoded yet holds no pixels but has its size; the first ask decodes
// them. Bytes that decode to nothing, or to another size than it was made with, make no pixels,
// and are not decoded again; the bytes stay its own.
TEST (SxRemakeablePicture, UndecodedUntilItsPixelsAreAskedFor)
{
    const SxImageRef<SxImageRgbaBytes> opaque (unevenPicture (20, 12));
    opaque->flattenOnto (sxPackColor (255, 255, 255, 255));
    const juce::MemoryBlock png = pngOf (*opaque);
    SxImageRef<SxRemakeablePicture> picture (SxRemakeablePicture::undecoded (png, 20, 12));
    EXPECT_FALSE (picture->hasPixels());
    EXPECT_EQ (picture->pixels, nullptr);
    EXPECT_EQ (picture->width, 20);
    EXPECT_EQ (picture->height, 12);
    EXPECT_EQ (remakeablePixelBytes (picture.get()), 0u);
    SxImageRef<SxImageRgbaBytes> copy (copyOfPicture (*picture));
    ASSERT_TRUE (picture->ensurePixels());
    EXPECT_EQ (pixelsOf (*picture), pixelsOf (*opaque));
    EXPECT_FALSE (picture->cannotBeMade());
    ASSERT_TRUE (dynamic_cast<SxRemakeablePicture&> (*copy).ensurePixels()) << "a copy decodes them too";
    EXPECT_EQ (pixelsOf (*copy), pixelsOf (*opaque));

    juce::MemoryBlock damaged (png);
    damaged.fillWith (7);
    for (auto [bytes, width] : {std::pair{damaged, 20}, std::pair{png, 21}})
    {
        SxImageRef<SxRemakeablePicture> unmade (SxRemakeablePicture::undecoded (bytes, width, 12));
        EXPECT_FALSE (unmade->ensurePixels());
        EXPECT_TRUE (unmade->cannotBeMade());
        EXPECT_EQ (unmade->pixels, nullptr);
        EXPECT_EQ (unmade->width, width);
        EXPECT_FALSE (unmade->ensurePixels());
        ASSERT_NE (unmade->unchangedSourceBytes(), nullptr);
        EXPECT_EQ (*unmade->unchangedSourceBytes(), bytes);
    }
}
