/*
 * Checks the conversions between the program's colour and grey images and the framework's images,
 * pixel by pixel. The colour image keeps straight alpha while the framework's ARGB format keeps
 * premultiplied bytes, so most expected values come from multiplying by alpha and rounding, or
 * from dividing by it and cutting off the fraction. toJuceImage gives an independent copy,
 * copyIntoJuceImage refreshes an area of an existing image, and wrapAsJuceImage turns the colour
 * image's own buffer into a live view. The last test repeats the main conversions on a large
 * picture under different thread limits.
 */
#include "imaging/ImageRGBAPixelData.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxInterleavedPixels.h"
#include "imaging/kernels/ParallelFor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Takes alpha first, as the expected values are written here, whereas sxPackColor takes it last.
constexpr SxPackedColor px (int a, int r, int g, int b)
{
    return sxPackColor (r, g, b, a);
}

// The framework pixel's bytes as stored: alpha, red, green, blue.
struct Argb
{
    // Held as int and not as bytes, so that the values compare with plain numbers without casts.
    int a, r, g, b;
    bool operator== (const Argb&) const = default;
};

// Reads the raw bytes, which lie in memory as blue, green, red, alpha. getPixelAt would divide the
// colours by alpha again and hide the premultiplied values under test. The image must have four
// bytes per pixel.
Argb frameworkPixel (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    const uint8_t* p = bitmap.getPixelPointer (x, y);
    return {p[3], p[2], p[1], p[0]};
}

// A 256 x 256 colour image whose pixel (x, y) has colour x in every channel and alpha y.
SxImageRgbaBytes everyColourAndAlpha()
{
    // 256 colours by 256 alphas makes 65536 pixels, each pair of colour and alpha exactly once, so
    // a rounding error for a single pair cannot slip through.
    SxImageRgbaBytes image (256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel (px (y, x, x, x), x, y);
    return image;
}

struct NotifyCounter : juce::ImagePixelData::Listener
{
    void imageDataChanged (juce::ImagePixelData*) override { ++changes; }
    void imageDataBeingDeleted (juce::ImagePixelData*) override {}
    int changes = 0;
};
} // namespace

TEST (JuceImageConversion, FrameworkPixelsToColourImage)
{
    // The grey of a framework image is the grey of the colour image it converts to.
    auto expectGreyOfConversion = [] (const juce::Image& image, const SxImageRgbaBytes& converted)
    {
        // greyOfFrameworkImage hands over a new image that the caller must delete.
        const std::unique_ptr<SxImageAlphaByte> grey (greyOfFrameworkImage (image));
        ASSERT_EQ (grey->width, converted.width);
        ASSERT_EQ (grey->height, converted.height);
        for (int y = 0; y < converted.height; ++y)
            for (int x = 0; x < converted.width; ++x)
            {
                const SxPackedColor c = converted.getPixel (x, y);
                // The plain mean of the three straight colours, rounded down, with alpha left out:
                // the first ARGB case below converts to red 127 and no green or blue, so its grey
                // is 127 / 3 = 42.
                EXPECT_EQ (grey->get (x, y), (sxRed (c) + sxGreen (c) + sxBlue (c)) / 3) << x << ", " << y;
            }
    };

    // ARGB pixels as the framework stores them (premultiplied bytes B, G, R, A).
    struct Case
    {
        // These four fields come first and in the framework's byte order, because the test copies
        // the first four bytes of each case straight into the image.
        uint8_t b, g, r, a;
        SxPackedColor expected;
    };
    // Going back to straight alpha is c * 255 / a, rounded down. 64 at alpha 128 gives 127.5 and
    // so 127, 1 at alpha 1 gives 255, and 200 at alpha 100 would give 510 and stops at 255. At
    // alpha 0 there is nothing to divide by, and the pixel becomes 0.
    const Case cases[] = {
        {0, 0, 64, 128, px (128, 127, 0, 0)},
        {9, 9, 9, 0, 0},
        {0, 0, 1, 1, px (1, 255, 0, 0)},
        {30, 20, 10, 255, px (255, 10, 20, 30)},
        {200, 200, 200, 100, px (100, 255, 255, 255)}, // colours above alpha are capped
    };
    juce::Image argb (juce::Image::ARGB, 5, 1, true);
    {
        juce::Image::BitmapData bitmap (argb, juce::Image::BitmapData::writeOnly);
        for (int i = 0; i < 5; ++i)
            std::memcpy (bitmap.getPixelPointer (i, 0), &cases[i], 4);
    }
    const SxImageRgbaBytes fromArgb (argb);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (fromArgb.getPixel (i, 0), cases[i].expected) << i;
    expectGreyOfConversion (argb, fromArgb);

    juce::Image rgb (juce::Image::RGB, 2, 2, true);
    rgb.setPixelAt (1, 1, juce::Colour (10, 20, 30));
    // An RGB image has no alpha of its own, so every pixel comes out opaque, the untouched black
    // ones too.
    const SxImageRgbaBytes fromRgb (rgb);
    EXPECT_EQ (fromRgb.getPixel (1, 1), px (255, 10, 20, 30));
    EXPECT_EQ (fromRgb.getPixel (0, 0), px (255, 0, 0, 0));
    expectGreyOfConversion (rgb, fromRgb);

    juce::Image grey (juce::Image::SingleChannel, 3, 1, true);
    {
        // A single-channel byte is taken as a grey level, not as coverage: 77 becomes opaque grey
        // 77.
        juce::Image::BitmapData bitmap (grey, juce::Image::BitmapData::writeOnly);
        *bitmap.getPixelPointer (2, 0) = 77;
    }
    const SxImageRgbaBytes fromGrey (grey);
    EXPECT_EQ (fromGrey.getPixel (2, 0), px (255, 77, 77, 77));
    EXPECT_EQ (fromGrey.getPixel (0, 0), px (255, 0, 0, 0));
    expectGreyOfConversion (grey, fromGrey);

    // The braces matter: with parentheses this line would declare a function instead of converting
    // a null image.
    const SxImageRgbaBytes fromNull{juce::Image()};
    EXPECT_EQ (fromNull.width, 0);
    EXPECT_EQ (fromNull.height, 0);
    EXPECT_EQ (std::unique_ptr<SxImageAlphaByte> (greyOfFrameworkImage (juce::Image()))->pixelCount(), 0u);
}

TEST (JuceImageConversion, PremultipliedCopyIsASnapshot)
{
    // Premultiplying rounds c * a / 255: 200 at alpha 128 is 100.4 and is stored as 100, and 255
    // at alpha 128 is exactly 128. At alpha 0 the colours are lost, whatever they were.
    SxImageRgbaBytes image (4, 1);
    image.pixels[0] = px (128, 200, 0, 0);
    image.pixels[1] = px (128, 255, 255, 255);
    image.pixels[2] = px (0, 99, 99, 99);
    image.pixels[3] = px (255, 255, 1, 254);

    auto copy = image.toJuceImage();
    ASSERT_TRUE (copy.isValid());
    EXPECT_EQ (copy.getFormat(), juce::Image::ARGB);
    // The copy has pixel data of another class than the wrapped view, which is how the tests tell
    // the two kinds of image apart.
    EXPECT_NE (dynamic_cast<ImageRGBAPixelData*> (copy.getPixelData()), nullptr);
    EXPECT_EQ (frameworkPixel (copy, 0, 0), (Argb{128, 100, 0, 0}));
    EXPECT_EQ (frameworkPixel (copy, 1, 0), (Argb{128, 128, 128, 128}));
    EXPECT_EQ (frameworkPixel (copy, 2, 0), (Argb{0, 0, 0, 0}));
    EXPECT_EQ (frameworkPixel (copy, 3, 0), (Argb{255, 255, 1, 254}));

    // Back again: opaque colours survive, the others only approximately.
    const SxImageRgbaBytes back (copy);
    EXPECT_EQ (back.pixels[3], image.pixels[3]);
    // 200 was stored as 100, and 100 * 255 / 128 is 199.2, so one step is lost on the way back.
    EXPECT_EQ (back.pixels[0], px (128, 199, 0, 0));

    // Later changes to the colour image are not seen; drawing into the framework image (and a
    // copy of it) changes the framework side only.
    image.pixels[3] = 0;
    EXPECT_EQ (frameworkPixel (copy, 3, 0), (Argb{255, 255, 1, 254}));
    {
        // The block ends the graphics context before the pixels are read.
        juce::Graphics g (copy);
        g.setColour (juce::Colour (0xff102030));
        g.fillRect (0, 0, 1, 1);
    }
    const auto duplicate = copy.createCopy();
    EXPECT_EQ (frameworkPixel (duplicate, 0, 0), (Argb{255, 0x10, 0x20, 0x30}));
    EXPECT_EQ (image.pixels[0], px (128, 200, 0, 0));

    // Starts as a valid image, so that the check shows an empty colour image replacing it with a
    // null one.
    juce::Image out (juce::Image::RGB, 1, 1, true);
    SxImageRgbaBytes().toJuceImage (out);
    EXPECT_FALSE (out.isValid());
}

TEST (JuceImageConversion, DirtyAreaRefreshMatchesTheFullConversion)
{
    const auto image = everyColourAndAlpha();
    const auto full = image.toJuceImage();

    juce::Image canvas (juce::Image::ARGB, 256, 256, true);
    // Empty bounds ask for the whole image, and the call writes the area it really covered back
    // into them. Right and bottom are inclusive, hence 255 for a width of 256.
    SxBounds whole = SxBounds::empty();
    image.copyIntoJuceImage (canvas, whole, false);
    EXPECT_EQ (whole, SxBounds (0, 0, 255, 255));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ (frameworkPixel (canvas, x, y), frameworkPixel (full, x, y)) << x << "," << y;

    // The pinned values: opaque 255 stays 255; (128, 200) gives 100; (128, 255) gives 128.
    EXPECT_EQ (frameworkPixel (canvas, 255, 255), (Argb{255, 255, 255, 255}));
    EXPECT_EQ (frameworkPixel (canvas, 200, 128).r, 100);
    EXPECT_EQ (frameworkPixel (canvas, 255, 128).r, 128);
    EXPECT_EQ (frameworkPixel (canvas, 255, 0), (Argb{0, 0, 0, 0}));
}

TEST (JuceImageConversion, CopyIntoFrameworkImageClipsAndNotifies)
{
    SxImageRgbaBytes image (4, 3);
    image.fill (px (255, 1, 2, 3));
    juce::Image canvas (juce::Image::ARGB, 4, 3, true);
    NotifyCounter counter;
    canvas.getPixelData()->listeners.add (&counter);

    // Reaches far beyond the 4 x 3 image and comes back cut to its last column and row, 3 and 2.
    SxBounds area (2, 1, 40, 40);
    image.copyIntoJuceImage (canvas, area, false);
    EXPECT_EQ (area, SxBounds (2, 1, 3, 2));
    // The canvas began fully transparent, so alpha 0 marks the pixels that the refresh left alone.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (frameworkPixel (canvas, x, y).a, x >= 2 && y >= 1 ? 255 : 0) << x << "," << y;

    const int before = counter.changes;
    // With inclusive edges this is the single pixel at the origin, not an empty area.
    SxBounds again (0, 0, 0, 0);
    image.copyIntoJuceImage (canvas, again, true);
    EXPECT_EQ (counter.changes, before + 2) << "writing, then the requested message";

    juce::Image rgb (juce::Image::RGB, 4, 3, true);
    SxBounds all = SxBounds::empty();
    image.copyIntoJuceImage (rgb, all, true);
    EXPECT_EQ (rgb.getPixelAt (0, 0), juce::Colour (0xff000000)) << "other formats are left alone";

    // A smaller target than the image is never written past.
    juce::Image small (juce::Image::ARGB, 2, 2, true);
    // Asks for all of a 4 x 3 picture on a 2 x 2 canvas, and the last pixel that fits must still
    // be written.
    SxBounds big = SxBounds::empty();
    image.copyIntoJuceImage (small, big, false);
    EXPECT_EQ (frameworkPixel (small, 1, 1).r, 1);
    // The counter is declared after the canvas and so is destroyed before it. Left in the list, it
    // would be called through a dangling pointer when the pixel data goes.
    canvas.getPixelData()->listeners.remove (&counter);
}

TEST (JuceImageConversion, WrapConvertsInPlaceAndStaysLive)
{
    auto image = everyColourAndAlpha();
    // Taken before wrapping, which rewrites the buffer this copy is made from.
    const auto expected = image.toJuceImage();
    const auto* buffer = image.pixels;

    auto wrapped = image.wrapAsJuceImage();
    EXPECT_EQ (image.pixels, buffer);
    EXPECT_NE (dynamic_cast<ImageRGBAPixelDataNoCopy*> (wrapped.getPixelData()), nullptr);
    // The steps sample the picture, and as 255 is a multiple of both 5 and 3, the last row and
    // column are among the samples.
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 3)
            ASSERT_EQ (frameworkPixel (wrapped, x, y), frameworkPixel (expected, x, y)) << x << "," << y;

    // Drawing into the view writes the colour image's buffer (in the framework's order).
    {
        juce::Graphics g (wrapped);
        g.setColour (juce::Colour (0xff112233));
        g.fillRect (0, 0, 1, 1);
    }
    // The view and the colour image share one buffer, so the fill shows here at once as one packed
    // ARGB word.
    EXPECT_EQ (image.pixels[0], 0xff112233u);
    EXPECT_EQ (frameworkPixel (wrapped.createCopy(), 0, 0), (Argb{255, 0x11, 0x22, 0x33}));
}

TEST (JuceImageConversion, PlaneAndInterleavedBuffers)
{
    SxImageAlphaByte plane (3, 2);
    // In a plane three pixels wide, index 4 is column 1 of row 1.
    plane.pixels[4] = 200;
    const auto grey = plane.toJuceImage();
    EXPECT_EQ (grey.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (grey.getPixelAt (1, 1), juce::Colour (200, 200, 200));
    EXPECT_EQ (grey.getPixelAt (0, 0), juce::Colour (0, 0, 0));

    SxImageRgbaBytes image (2, 1);
    // The low alpha shows that interleaving keeps straight colours: premultiplied by 10 / 255, the
    // 20, 30 and 40 would all shrink to 2 or less.
    image.pixels[0] = px (10, 20, 30, 40);
    image.pixels[1] = px (255, 1, 2, 3);
    EXPECT_EQ (interleavedPixels (image, SxChannelOrder::rgba).data,
               (std::vector<uint8_t>{20, 30, 40, 10, 1, 2, 3, 255}));
    EXPECT_EQ (interleavedPixels (image, SxChannelOrder::argb).data,
               (std::vector<uint8_t>{10, 20, 30, 40, 255, 1, 2, 3}));
    const auto rgb = interleavedPixels (image, SxChannelOrder::rgb);
    EXPECT_EQ (rgb.data, (std::vector<uint8_t>{20, 30, 40, 1, 2, 3}));
    // Two pixels of three bytes each, with no padding at the end of the row.
    EXPECT_EQ (rgb.rowBytes(), 6u);
    EXPECT_TRUE (interleavedPixels (SxImageRgbaBytes(), SxChannelOrder::rgba).data.empty());
}

// A picture big enough that the conversions run in pieces on the worker pool converts pixel by
// pixel as a small one does, on one thread and on all of them.
TEST (JuceImageConversion, LargePicturesConvertInPiecesPixelByPixel)
{
    // About 533000 pixels, with odd sides, so that rows do not fall on round piece sizes.
    constexpr int w = 1031, h = 517;
    SxImageRgbaBytes image (w, h);
    // Each channel follows the position in its own way, so a row or piece written to the wrong
    // place, or two channels swapped, shows as a mismatch.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel (px ((x + 3 * y) & 255, x & 255, y & 255, (x ^ y) & 255), x, y);
    SxImageAlphaByte plane (w, h);
    for (size_t i = 0; i < plane.pixelCount(); ++i)
        plane.pixels[i] = static_cast<uint8_t> (i * 7);
    // 1 keeps the work on one thread and 0 lifts the limit; both runs must match the same expected
    // values.
    for (int threads : {1, 0})
    {
        sx::setParallelThreadLimit (threads);
        const juce::Image copy = image.toJuceImage();
        juce::Image canvas (juce::Image::ARGB, w, h, true);
        SxBounds whole = SxBounds::empty();
        image.copyIntoJuceImage (canvas, whole, false);
        const SxImageRgbaBytes back (copy);
        const juce::Image grey = plane.toJuceImage();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The expected word is worked out one pixel at a time, alpha in the top byte and
                // blue in the lowest, independent of how the picture was cut into pieces.
                const uint32_t expected = sxPremultipliedArgb (image.getPixel (x, y));
                const Argb e{static_cast<int> (expected >> 24), static_cast<int> (expected >> 16 & 255),
                             static_cast<int> (expected >> 8 & 255), static_cast<int> (expected & 255)};
                ASSERT_EQ (frameworkPixel (copy, x, y), e) << x << ", " << y;
                ASSERT_EQ (frameworkPixel (canvas, x, y), e) << x << ", " << y;
                const int a = e.a;
                // Mirrors the way back from premultiplied bytes: the fraction is cut off, the
                // result capped at 255, and alpha 0 answered before the division.
                auto unpremultiply = [a] (int c) { return a == 0 ? 0 : std::min (255, c * 255 / a); };
                ASSERT_EQ (back.getPixel (x, y),
                           a == 0 ? 0u : px (a, unpremultiply (e.r), unpremultiply (e.g), unpremultiply (e.b)));
                const int v = plane.get (x, y);
                ASSERT_EQ (frameworkPixel (grey, x, y), (Argb{255, v, v, v}));
            }
    }
    // The limit outlasts this test, so it is lifted again for whatever runs next in the same
    // process.
    sx::setParallelThreadLimit (0);
}
