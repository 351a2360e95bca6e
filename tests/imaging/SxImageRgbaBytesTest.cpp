/*
 * Checks how RGBA images are made, counted, read, written, filled, copied and flipped. Most tests
 * use small images from numbered, whose values tell where each pixel came from, and compare the
 * result as a plain vector. The expected values fix the clipping rules: which calls ignore what
 * lies outside, which return zero and which write the clipped area back to the caller. The last
 * test repeats the passes on a large random image, first with one thread and then with no limit,
 * and checks each pixel against its source position.
 */
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelFor.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>
#include <vector>

namespace
{
// A w x h image whose pixel (x, y) is x + 10 * y + 1.
SxImageRgbaBytes numbered (int w, int h)
{
    // Up to ten columns the values are distinct, and none is zero, so a moved pixel can be told
    // from an untouched one: 4 x 3 gives 1 to 4, 11 to 14 and 21 to 24.
    SxImageRgbaBytes image (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel (static_cast<SxPackedColor> (x + 10 * y + 1), x, y);
    return image;
}

// Copies the pixels out, so the result stays valid when the image is a temporary, as in
// rgbaPixelsOf (numbered (3, 2)).
std::vector<SxPackedColor> rgbaPixelsOf (const SxImageRgbaBytes& image)
{
    return {image.pixels, image.pixels + image.pixelCount()};
}
} // namespace

TEST (SxImageRgbaBytes, ConstructionCopiesAndIdentifiers)
{
    SxImageRgbaBytes image (3, 2);
    EXPECT_EQ (rgbaPixelsOf (image), std::vector<SxPackedColor> (6, 0u));
    EXPECT_TRUE (image.ownsPixels);
    EXPECT_FALSE (image.swapFile);
    EXPECT_EQ (image.getRefCount(), 1);

    image.fill (0x12345678u);
    SxImageRgbaBytes copy (image);
    // Identifiers come from one running count, so this holds only while no other image is made
    // between the two. Adding an image above this line would break the check.
    EXPECT_EQ (copy.identifier.getLargeIntValue(), image.identifier.getLargeIntValue() + 1);
    EXPECT_NE (copy.pixels, image.pixels);
    EXPECT_EQ (rgbaPixelsOf (copy), rgbaPixelsOf (image));
    std::unique_ptr<SxImageRgbaBytes> clone (image.clone());
    // The clone is made from image, yet its number follows that of copy: the count is shared and
    // does not belong to the source.
    EXPECT_EQ (clone->identifier.getLargeIntValue(), copy.identifier.getLargeIntValue() + 1);
    EXPECT_EQ (rgbaPixelsOf (*clone), rgbaPixelsOf (image));

    SxImageRgbaBytes empty;
    EXPECT_EQ (empty.pixels, nullptr);
    EXPECT_FALSE (empty.ownsPixels);
    EXPECT_EQ (empty.width, 0);
    EXPECT_EQ (empty.getBounds(), SxBounds (0, 0, 0, 0));
    // Here right and bottom are the width and height, not the last pixel. fillRect differs: it
    // clips to 3, 2 on an image of 4 x 3.
    EXPECT_EQ (image.getBounds(), SxBounds (0, 0, 3, 2));
}

TEST (SxImageRgbaBytes, ReferenceCountAndIdentifiersAcrossThreads)
{
    auto* image = new SxImageRgbaBytes (1, 1);
    std::vector<std::thread> threads;
    // One list for each thread, made before the threads start, so they can append without a lock.
    std::vector<std::vector<juce::String>> ids (4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [&, t]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    // Retaining first keeps the count above zero throughout, as the creating
                    // reference is held until the end.
                    image->retain();
                    image->release();
                }
                for (int i = 0; i < 500; ++i)
                    ids[static_cast<size_t> (t)].push_back (SxImageRgbaBytes().identifier);
            });
    for (auto& t : threads)
        t.join();
    // The pairs cancel out, so any count other than 1 means an update was lost between threads.
    EXPECT_EQ (image->getRefCount(), 1);
    std::set<juce::String> unique;
    for (auto& list : ids)
        unique.insert (list.begin(), list.end());
    // Four threads times 500 images; a smaller set would mean two images shared an identifier.
    EXPECT_EQ (unique.size(), 2000u);
    image->release();
}

TEST (SxImageRgbaBytes, PixelAccessOutsideTheImage)
{
    auto image = numbered (3, 2);
    EXPECT_EQ (image.getPixel (-1, 0), 0u);
    EXPECT_EQ (image.getPixel (3, 0), 0u);
    EXPECT_EQ (image.getPixel (0, 2), 0u);
    EXPECT_EQ (image.getPixel (2, 1), 13u);

    SxPackedColor out = 0xdeadbeef;
    // Unlike getPixel, which returns 0 outside the image, readPixel leaves the caller's value
    // alone.
    image.readPixel (&out, 3, 0);
    image.readPixel (&out, 0, -1);
    EXPECT_EQ (out, 0xdeadbeefu);
    image.readPixel (&out, 1, 1);
    EXPECT_EQ (out, 12u);

    SxPackedColor column[2];
    image.readColumn (column, 2);
    EXPECT_EQ (column[0], 3u);
    EXPECT_EQ (column[1], 13u);
    // A column outside the image is read as zeros: column[0] held 3 from the read before, so it
    // must have been overwritten.
    image.readColumn (column, 5);
    EXPECT_EQ (column[0], 0u);
    const SxPackedColor in[2] = {7, 8};
    image.writeColumn (in, 0);
    EXPECT_EQ (image.getPixel (0, 1), 8u);
    SxPackedColor row[3];
    image.readRow (row, 1);
    EXPECT_EQ (row[2], 13u);
    EXPECT_EQ (*reinterpret_cast<SxPackedColor*> (image.getRow (1)), 8u);
}

TEST (SxImageRgbaBytes, FillRectClipsAndWritesTheClippedEdgesBack)
{
    struct Case
    {
        SxBounds area;
        SxBounds clipped;
        std::vector<SxPackedColor> expected; // 4 x 3, 1 = filled
    };
    // An area of four zeros stands for the whole image, just as SxBounds::empty() does, and not
    // for the single pixel at the origin. Fractional edges inside the image come back unrounded,
    // although the fill runs over columns 1 to 2 and rows 0 to 1. With right less than left
    // nothing is filled and the area is unchanged.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 3, 2}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {SxBounds::empty(), {0, 0, 3, 2}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{-5, 1, 100, 1}, {0, 1, 3, 1}, {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}},
        {{1.7f, 0.5f, 2.2f, 1.9f}, {1.7f, 0.5f, 2.2f, 1.9f}, {0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {{2, 0, 1, 2}, {2, 0, 1, 2}, std::vector<SxPackedColor> (12, 0u)},
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image (4, 3);
        // A copy, because fillRect writes the clipped edges into the area it is given.
        SxBounds area = c.area;
        image.fillRect (area, 1);
        EXPECT_EQ (area, c.clipped);
        EXPECT_EQ (rgbaPixelsOf (image), c.expected) << c.area.left << "," << c.area.top;
    }
}

TEST (SxImageRgbaBytes, CopyRectShiftsAndClips)
{
    struct Case
    {
        const char* name;
        SxBounds area;
        float x, y;
        std::vector<SxPackedColor> expected; // into a 4 x 3 image of zeros
    };
    // At position -2, -1 the first two columns and the first row fall off, so source pixel (2, 1),
    // value 13, lands at the origin. A position is truncated: 2.9 puts the two pixels of the part
    // in columns 2 and 3.
    const Case cases[] = {
        {"whole", {0, 0, 3, 2}, 0, 0, {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24}},
        {"negative position", {0, 0, 3, 2}, -2, -1, {13, 14, 0, 0, 23, 24, 0, 0, 0, 0, 0, 0}},
        {"right of the image", {0, 0, 3, 2}, 4, 0, std::vector<SxPackedColor> (12, 0u)},
        {"below the image", {0, 0, 3, 2}, 0, 3.5f, std::vector<SxPackedColor> (12, 0u)},
        {"part to the origin", {1, 1, 2, 2}, 0, 0, {12, 13, 0, 0, 22, 23, 0, 0, 0, 0, 0, 0}},
        {"part to a position", {0, 0, 1, 0}, 2.9f, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
        {"area past the source", {2, 1, 9, 9}, 0, 0, {13, 14, 0, 0, 23, 24, 0, 0, 0, 0, 0, 0}},
    };
    const auto source = numbered (4, 3);
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image (4, 3);
        image.copyRect (source, c.area, c.x, c.y);
        EXPECT_EQ (rgbaPixelsOf (image), c.expected) << c.name;
    }

    // A smaller source is read with its own row length.
    const auto small = numbered (2, 2);
    // With the destination's row length of 4 the second source row would be looked for past the
    // end of its four pixels.
    SxImageRgbaBytes image (4, 3);
    image.copyRect (small, {0, 0, 1, 1}, 1, 1);
    EXPECT_EQ (rgbaPixelsOf (image), (std::vector<SxPackedColor>{0, 0, 0, 0, 0, 1, 2, 0, 0, 11, 12, 0}));
}

TEST (SxImageRgbaBytes, CopyPixelsFromSameSizeAndSmaller)
{
    SxImageRgbaBytes image (3, 2);
    image.copyPixelsFrom (numbered (3, 2));
    EXPECT_EQ (rgbaPixelsOf (image), rgbaPixelsOf (numbered (3, 2)));

    // Only the shared top left part is copied; the third column and third row keep their zeros.
    SxImageRgbaBytes larger (3, 3);
    larger.copyPixelsFrom (numbered (2, 2));
    EXPECT_EQ (rgbaPixelsOf (larger), (std::vector<SxPackedColor>{1, 2, 0, 11, 12, 0, 0, 0, 0}));

    SxImageRgbaBytes smaller (2, 1);
    smaller.copyPixelsFrom (numbered (3, 2));
    EXPECT_EQ (rgbaPixelsOf (smaller), (std::vector<SxPackedColor>{1, 2}));
}

TEST (SxImageRgbaBytes, SetFromGrayCoversTheCommonPart)
{
    SxImageAlphaByte plane (4, 4);
    for (int i = 0; i < 16; ++i)
        plane.pixels[i] = static_cast<uint8_t> (i * 10);
    SxImageRgbaBytes image (2, 8);
    image.setFromGray (plane);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 2; ++x)
        {
            // The plane is four wide, so its pixel (1, 3) is number 13 and holds 130. The image
            // takes the first two columns, and its rows from 4 on stay 0.
            const int v = y * 4 * 10 + x * 10;
            EXPECT_EQ (image.getPixel (x, y), y < 4 ? sxPackColor (v, v, v, 255) : 0u) << x << "," << y;
        }
}

TEST (SxImageRgbaBytes, FlipMirrorsRowsOrColumns)
{
    auto mirrored = numbered (3, 3);
    mirrored.flip (true);
    // true reverses each row and false reverses the order of the rows; with an odd count the
    // middle one stays put.
    EXPECT_EQ (rgbaPixelsOf (mirrored), (std::vector<SxPackedColor>{3, 2, 1, 13, 12, 11, 23, 22, 21}));
    auto upsideDown = numbered (3, 3);
    upsideDown.flip (false);
    EXPECT_EQ (rgbaPixelsOf (upsideDown), (std::vector<SxPackedColor>{21, 22, 23, 11, 12, 13, 1, 2, 3}));
    auto even = numbered (2, 2);
    even.flip (false);
    EXPECT_EQ (rgbaPixelsOf (even), (std::vector<SxPackedColor>{11, 12, 1, 2}));

    auto thin = numbered (1, 3);
    thin.flip (true);
    EXPECT_EQ (rgbaPixelsOf (thin), rgbaPixelsOf (numbered (1, 3)));
    auto flat = numbered (3, 1);
    flat.flip (false);
    EXPECT_EQ (rgbaPixelsOf (flat), rgbaPixelsOf (numbered (3, 1)));
}

// Images big enough that the whole-image passes split into pieces on the worker pool: every pass
// lands each pixel where the one-row rule puts it, on one thread and on all of them (an odd height
// leaves the middle row of a vertical flip in place).
TEST (SxImageRgbaBytes, WholeImagePassesInPiecesMatchTheRowRules)
{
    constexpr int w = 701, h = 397;
    SxImageRgbaBytes source (w, h);
    // Smaller than the image on both axes, so the two row lengths differ and a border is left that
    // setFromGray must not touch.
    SxImageAlphaByte plane (w - 3, h - 5);
    std::mt19937 rng (5);
    for (size_t i = 0; i < source.pixelCount(); ++i)
        source.pixels[i] = static_cast<SxPackedColor> (rng());
    for (size_t i = 0; i < plane.pixelCount(); ++i)
        plane.pixels[i] = static_cast<uint8_t> (rng());
    for (int threads : {1, 0})
    {
        // 0 lifts the limit. It is set before the images are made, so the copies are tested under
        // it as well.
        sx::setParallelThreadLimit (threads);
        const SxImageRgbaBytes copied (source);
        SxImageRgbaBytes cleared (copied), filled (w, h), flippedV (copied), flippedH (copied), grey (w, h),
            smaller (w - 2, h - 1), moved (w, h);
        cleared.clear();
        filled.fill (0x01020304u);
        flippedV.flip (false);
        flippedH.flip (true);
        // A marker value, so pixels beyond the plane can be seen to survive setFromGray.
        grey.fill (7u);
        grey.setFromGray (plane);
        smaller.copyPixelsFrom (source);
        // The edges are inclusive, so the last column and row are w - 1 and h - 1. Shifted by 2
        // and 3, the far columns and rows are cut off and the near ones stay zero.
        SxBounds area (0, 0, static_cast<float> (w - 1), static_cast<float> (h - 1));
        moved.copyRect (source, area, 2, 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const SxPackedColor p = source.getPixel (x, y);
                ASSERT_EQ (copied.getPixel (x, y), p);
                ASSERT_EQ (cleared.getPixel (x, y), 0u);
                ASSERT_EQ (filled.getPixel (x, y), 0x01020304u);
                // Source row y must land in row h - 1 - y; with 397 rows, row 198 maps to itself.
                ASSERT_EQ (flippedV.getPixel (x, h - 1 - y), p) << x << ", " << y;
                ASSERT_EQ (flippedH.getPixel (w - 1 - x, y), p);
                const bool onPlane = x < plane.width && y < plane.height;
                const int v = onPlane ? plane.get (x, y) : 0;
                ASSERT_EQ (grey.getPixel (x, y), onPlane ? sxPackColor (v, v, v, 255) : 7u);
                if (x < w - 2 && y < h - 1)
                {
                    ASSERT_EQ (smaller.getPixel (x, y), p);
                }
                const bool shifted = x >= 2 && y >= 3;
                ASSERT_EQ (moved.getPixel (x, y), shifted ? source.getPixel (x - 2, y - 3) : 0u);
            }
    }
    sx::setParallelThreadLimit (0);
}
