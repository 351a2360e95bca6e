// A paint layer stored as PNG: read back through the road stored images take (the framework's
// premultiplied images), every colour that road gives comes back exactly however often it is stored
// again, and any other colour as the nearest it gives; the file is an 8-bit RGBA PNG with the chunks
// the program's PNG writer puts in any picture.
#include "imaging/PixelMath.h"
#include "imaging/StoredLayerPng.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/ImageFileFormats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// The layer as a stored paint layer is read: decoded by the stored images' decoder, then taken from
// the framework's image.
std::unique_ptr<SxImageRgbaBytes> readLayerBack (const juce::MemoryBlock& png)
{
    const juce::Image image = sx::loadOwnImageFromMemory (png.getData(), png.getSize());
    return image.isValid() ? std::make_unique<SxImageRgbaBytes> (image) : nullptr;
}

// 256 x 256: pixel (x, y) of alpha y, its channels x, 255 - x and 7 x mod 256.
SxImageRgbaBytes everyChannelAtEveryAlpha()
{
    SxImageRgbaBytes image (256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel (sxPackColor (x, 255 - x, (7 * x) & 0xff, y), x, y);
    return image;
}

// The chunk types of a PNG file, in order, each run of one type once (the image data is split
// into chunks by its length).
juce::StringArray chunksOf (const juce::MemoryBlock& png)
{
    juce::StringArray types;
    const auto* bytes = static_cast<const uint8_t*> (png.getData());
    for (size_t at = 8; at + 8 <= png.getSize();)
    {
        const size_t length = static_cast<size_t> (bytes[at]) << 24 |
                              static_cast<size_t> (bytes[at + 1]) << 16 |
                              static_cast<size_t> (bytes[at + 2]) << 8 | bytes[at + 3];
        const juce::String type (reinterpret_cast<const char*> (bytes + at + 4), 4);
        if (types.isEmpty() || types[types.size() - 1] != type)
            types.add (type);
        at += 12 + length;
    }
    return types;
}
} // namespace

// Every colour the reading gives, at every alpha, is stored as a value that reads back as it (the
// value itself where it reads as itself); any other as one that reads as the nearest colour the
// reading gives. Alpha 0 stores 0, alpha 255 the channel.
TEST (StoredLayerChannels, EveryColourTheReadingGivesReadsBackAndAnyOtherAsTheNearest)
{
    int notAsRead = 0, notNearest = 0, notItself = 0;
    for (int alpha = 0; alpha < 256; ++alpha)
    {
        bool given[256] = {};
        for (int c = 0; c < 256; ++c)
            given[sx::channelAsStoredLayerReads (c, alpha)] = true;
        for (int channel = 0; channel < 256; ++channel)
        {
            const int stored = sx::storedLayerChannel (channel, alpha);
            const int read = sx::channelAsStoredLayerReads (stored, alpha);
            if (given[channel] && read != channel)
                ++notAsRead;
            if (sx::channelAsStoredLayerReads (channel, alpha) == channel && stored != channel)
                ++notItself;
            for (int other = 0; other < 256; ++other)
                if (given[other] && std::abs (other - channel) < std::abs (read - channel))
                {
                    ++notNearest;
                    break;
                }
        }
    }
    EXPECT_EQ (notAsRead, 0);
    EXPECT_EQ (notNearest, 0);
    EXPECT_EQ (notItself, 0);
    EXPECT_EQ (sx::storedLayerChannel (200, 0), 0);
    EXPECT_EQ (sx::storedLayerChannel (200, 255), 200);
    // Two rules of the reading, spelt out: at alpha 100, 200 premultiplies to 78 and reads back as
    // 198; 198 is stored as itself.
    EXPECT_EQ (premultipliedChannel (200, 100), 78);
    EXPECT_EQ (sx::channelAsStoredLayerReads (200, 100), 198);
    EXPECT_EQ (sx::storedLayerChannel (198, 100), 198);
}

// Through the decoder itself: a layer of every channel at every alpha reads back as the channel
// rules say, and that reading, stored and read again, is the same to the bit.
TEST (StoredLayerPng, ReadsBackAsStoredAndTheReadingAgainExactly)
{
    const auto layer = everyChannelAtEveryAlpha();
    const auto png = sx::encodeLayerPng (layer);
    const auto read = readLayerBack (png);
    ASSERT_NE (read, nullptr);
    ASSERT_EQ (read->width, 256);
    ASSERT_EQ (read->height, 256);
    int unexpected = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const SxPackedColor in = layer.getPixel (x, y), out = read->getPixel (x, y);
            const auto expected = [y] (int channel)
            { return sx::channelAsStoredLayerReads (sx::storedLayerChannel (channel, y), y); };
            if (sxAlpha (out) != y || sxRed (out) != expected (sxRed (in)) ||
                sxGreen (out) != expected (sxGreen (in)) || sxBlue (out) != expected (sxBlue (in)))
                ++unexpected;
        }
    EXPECT_EQ (unexpected, 0);

    const auto again = readLayerBack (sx::encodeLayerPng (*read));
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (std::equal (read->pixels, read->pixels + read->pixelCount(), again->pixels));
}

// The same kind of file as the program's PNG writer makes of any picture: 8-bit RGBA, the same
// chunks; an opaque layer is the very same bytes.
TEST (StoredLayerPng, IsTheKindOfFileThePngWriterMakes)
{
    const auto layer = everyChannelAtEveryAlpha();
    const auto png = sx::encodeLayerPng (layer);
    ASSERT_GT (png.getSize(), 33u);
    const auto* bytes = static_cast<const uint8_t*> (png.getData());
    EXPECT_EQ (bytes[24], 8) << "bit depth";
    EXPECT_EQ (bytes[25], 6) << "colour type RGBA";
    juce::MemoryOutputStream written;
    ASSERT_TRUE (SxPNGImageFormat().writeImageToStream (layer.toJuceImage(), written));
    EXPECT_EQ (chunksOf (png).joinIntoString (" "), chunksOf (written.getMemoryBlock()).joinIntoString (" "));

    SxImageRgbaBytes opaque (40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            opaque.setPixel (sxPackColor (x * 6, y * 8, 90, 255), x, y);
    juce::MemoryOutputStream opaqueWritten;
    ASSERT_TRUE (SxPNGImageFormat().writeImageToStream (opaque.toJuceImage(), opaqueWritten));
    EXPECT_TRUE (sx::encodeLayerPng (opaque) == opaqueWritten.getMemoryBlock());
    EXPECT_TRUE (sx::encodeLayerPng (SxImageRgbaBytes()).isEmpty());
}
