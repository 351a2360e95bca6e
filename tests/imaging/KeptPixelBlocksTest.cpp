// Large colour buffers kept for the next image of the same size: which buffers come back, which
// are freed, and that an image's own size fields cannot make a kept buffer pass for another size.
#include "imaging/KeptPixelBlocks.h"
#include "imaging/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// 2560 x 2048 is the smallest image whose buffer is kept.
constexpr int kw = 2560, kh = 2048;
static_assert (static_cast<size_t> (kw) * kh == sx::kKeptBlockMinPixels);

struct KeptPixelBlocks : ::testing::Test
{
    KeptPixelBlocks() { sx::keepOnlyPixelBlocksOf (0); }
    ~KeptPixelBlocks() override { sx::keepOnlyPixelBlocksOf (0); }
};
} // namespace

TEST_F (KeptPixelBlocks, ALargeBufferGoesToTheNextImageOfItsSizeOnly)
{
    const SxPackedColor* first = nullptr;
    {
        SxImageRgbaBytes image (kw, kh, sxUncleared);
        first = image.pixels;
        image.fill (sxPackColor (1, 2, 3, 4));
    }
    EXPECT_EQ (sx::keptPixelBlockCount(), 1);
    {
        SxImageRgbaBytes smaller (kw, kh - 1, sxUncleared);
        EXPECT_NE (smaller.pixels, first);
        EXPECT_EQ (sx::keptPixelBlockCount(), 1);
    }
    // The smaller one was below the size that is kept.
    EXPECT_EQ (sx::keptPixelBlockCount(), 1);
    SxImageRgbaBytes cleared (kw, kh);
    EXPECT_EQ (cleared.pixels, first);
    EXPECT_EQ (sx::keptPixelBlockCount(), 0);
    for (const size_t i : {size_t (0), cleared.pixelCount() / 2, cleared.pixelCount() - 1})
        EXPECT_EQ (cleared.pixels[i], 0u) << i;
}

TEST_F (KeptPixelBlocks, OnlyTheNewestAreKeptAndOtherSizesGoBeforeALargeStep)
{
    std::unique_ptr<SxImageRgbaBytes> images[] = {
        std::make_unique<SxImageRgbaBytes> (kw, kh, sxUncleared),
        std::make_unique<SxImageRgbaBytes> (kw, kh + 1, sxUncleared),
        std::make_unique<SxImageRgbaBytes> (kw, kh + 2, sxUncleared)};
    const SxPackedColor* newest = images[2]->pixels;
    for (auto& image : images)
        image.reset();
    EXPECT_EQ (sx::keptPixelBlockCount(), sx::kKeptBlockLimit);

    sx::keepOnlyPixelBlocksOf (static_cast<size_t> (kw) * (kh + 2));
    EXPECT_EQ (sx::keptPixelBlockCount(), 1);
    SxImageRgbaBytes again (kw, kh + 2, sxUncleared);
    EXPECT_EQ (again.pixels, newest);
}

TEST_F (KeptPixelBlocks, ABufferKeepsItsOwnSizeAndOutsideBuffersAreFreed)
{
    // An image whose size fields are changed after it was made still hands back its buffer as
    // the size it was made with: it is never given to a larger image.
    auto* image = new SxImageRgbaBytes (kw, kh, sxUncleared);
    const SxPackedColor* buffer = image->pixels;
    image->height = kh * 2;
    delete image;
    {
        SxImageRgbaBytes larger (kw, kh * 2, sxUncleared);
        EXPECT_NE (larger.pixels, buffer);
    }
    sx::keepOnlyPixelBlocksOf (static_cast<size_t> (kw) * kh);
    SxImageRgbaBytes same (kw, kh, sxUncleared);
    EXPECT_EQ (same.pixels, buffer);

    // A buffer made elsewhere with new[] is freed, not kept.
    sx::givePixelBlock (new SxPackedColor[static_cast<size_t> (kw) * kh]);
    EXPECT_EQ (sx::keptPixelBlockCount(), 0);
}
