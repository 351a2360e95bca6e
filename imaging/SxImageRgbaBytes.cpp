/*
 * Creates, frees and edits a colour image kept as one unpadded block of pixel words. The
 * constructors that take a size or another image also take a block, which the destructor gives
 * back. Passes over many rows are cut into pieces of whole rows for the sx::parallel helpers,
 * which works because no piece writes a row that another piece touches. Copies and fills of an
 * area clip first, so their loops index without further checks, while readRow and writeRow leave
 * the range to the caller.
 */
#include "imaging/SxImageRgbaBytes.h"

#include "platform/HostNames.h"
#include "imaging/KeptPixelBlocks.h"
#include "imaging/PixelArea.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ParallelPieces.h"
#include "platform/AppPaths.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
std::atomic<long long> nextIdentifier{1};

size_t index (int x, int y, int width)
{
    // Widened before multiplying: row 50000 of an image 50000 wide starts at word 2500000000,
    // which an int cannot hold. x and y must not be negative, since the cast would turn them into
    // huge offsets.
    return static_cast<size_t> (x) + static_cast<size_t> (y) * static_cast<size_t> (width);
}

// Bytes in a row of `width` pixels: the unit the whole-image passes split into pieces.
size_t rowBytesOf (int width)
{
    // At least one pixel, so an image of width 0 still gives a unit of 4 bytes rather than 0.
    return static_cast<size_t> (std::max (width, 1)) * sizeof (SxPackedColor);
}
} // namespace

juce::String SxImageRgbaBytes::takeNextIdentifier()
{
    // Images made on several threads at once still get different numbers; relaxed order is enough
    // because no other data is published through the counter.
    return juce::String (nextIdentifier.fetch_add (1, std::memory_order_relaxed));
}

SxImageRgbaBytes::SxImageRgbaBytes() : identifier (takeNextIdentifier()) {}

SxImageRgbaBytes::SxImageRgbaBytes (int w, int h)
    : width (w), height (h), ownsPixels (true), identifier (takeNextIdentifier())
{
    pixels = sx::takePixelBlock (pixelCount());
    sx::parallelZero (pixels, pixelCount() * sizeof (SxPackedColor), rowBytesOf (width));
}

SxImageRgbaBytes::SxImageRgbaBytes (int w, int h, SxUncleared)
    : width (w), height (h), ownsPixels (true), identifier (takeNextIdentifier())
{
    // The block's contents are unspecified here, so the caller must write every pixel before
    // reading it.
    pixels = sx::takePixelBlock (pixelCount());
}

// The base is default-constructed so that other's reference count is not copied, and swapFile
// stays false so that destroying the copy deletes no file.
SxImageRgbaBytes::SxImageRgbaBytes (const SxImageRgbaBytes& other)
    : SxSmartPtr(), width (other.width), height (other.height), ownsPixels (true),
      identifier (takeNextIdentifier())
{
    pixels = sx::takePixelBlock (pixelCount());
    if (other.pixels != nullptr && pixelCount() > 0)
        sx::parallelCopy (pixels, other.pixels, pixelCount() * sizeof (SxPackedColor), rowBytesOf (width));
}

SxImageRgbaBytes::~SxImageRgbaBytes()
{
    // A buffer the image does not own is left to its owner.
    if (ownsPixels)
        sx::givePixelBlock (pixels);
    pixels = nullptr;
    // The file is found by the identifier, so the identifier must not change while swapFile is
    // set.
    if (swapFile && identifier.isNotEmpty())
        sx::paths::dataFolder (sx::hostNames().applicationFolderName).getChildFile (identifier).deleteFile();
}

void SxImageRgbaBytes::readPixel (void* out, int x, int y) const
{
    // Outside the image out is left untouched, unlike getPixel, which gives 0.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::memcpy (out, pixels + index (x, y, width), 4);
}

void SxImageRgbaBytes::readRow (SxPackedColor* out, int y) const
{
    std::memcpy (out, pixels + index (0, y, width), static_cast<size_t> (width) * 4);
}

void SxImageRgbaBytes::writeRow (const SxPackedColor* in, int y)
{
    std::memcpy (pixels + index (0, y, width), in, static_cast<size_t> (width) * 4);
}

void SxImageRgbaBytes::readColumn (SxPackedColor* out, int x) const
{
    // getPixel checks the range, so a column outside the image reads as zeros.
    for (int i = 0; i < height; ++i)
        out[i] = getPixel (x, i);
}

void SxImageRgbaBytes::writeColumn (const SxPackedColor* in, int x)
{
    // setPixel checks nothing: x must lie in 0 to width - 1.
    for (int i = 0; i < height; ++i)
        setPixel (in[i], x, i);
}

void SxImageRgbaBytes::clear()
{
    if (pixels != nullptr && pixelCount() > 0)
        sx::parallelZero (pixels, pixelCount() * sizeof (SxPackedColor), rowBytesOf (width));
}

void SxImageRgbaBytes::fill (SxPackedColor word)
{
    if (pixels != nullptr && width > 0)
        sx::parallelRows (height, rowBytesOf (width),
                          [&] (int y0, int y1)
                          { std::fill (pixels + index (0, y0, width), pixels + index (0, y1, width), word); });
}

// area is also a result: the caller's rectangle comes back clipped to the image.
void SxImageRgbaBytes::fillRect (SxBounds& area, SxPackedColor word)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    clipRectToBounds (area, imageBounds (width, height));
    const auto span = pixelAreaOf (area, width, height);
    // Pieces count from 0 and are shifted by span.y0: for rows 10 to 29, piece 5 to 10 fills rows
    // 15 to 19.
    sx::parallelRows (span.y1 - span.y0, rowBytesOf (width),
                      [&] (int r0, int r1)
                      {
                          for (int y = span.y0 + r0; y < span.y0 + r1; ++y)
                              std::fill (pixels + index (span.x0, y, width), pixels + index (span.x1, y, width),
                                         word);
                      });
}

void SxImageRgbaBytes::copyPixelsFrom (const SxImageRgbaBytes& source)
{
    if (pixels == nullptr || source.pixels == nullptr)
        return;
    if (source.width == width && source.height == height)
    {
        sx::parallelCopy (pixels, source.pixels, pixelCount() * sizeof (SxPackedColor), rowBytesOf (width));
        return;
    }
    // Into the top-left corner, each source row to the row of the same number; a larger source
    // is cut to this image.
    const int w = std::min (width, source.width);
    const int h = std::min (height, source.height);
    // A negative w would become an enormous byte count in memcpy.
    if (w <= 0)
        return;
    sx::parallelRows (h, rowBytesOf (width),
                      [&] (int y0, int y1)
                      {
                          for (int y = y0; y < y1; ++y)
                              std::memcpy (pixels + index (0, y, width), source.pixels + index (0, y, source.width),
                                           static_cast<size_t> (w) * sizeof (SxPackedColor));
                      });
}

// The edges of area are inclusive. With area.left 10, area.right 19 and x = -3, the shift dx is
// -13, right is 6 and left is 0, so 7 pixels are copied from source columns 13 to 19 (given images
// wide enough). The rows are copied with memcpy, so source and destination pixels must not
// overlap.
void SxImageRgbaBytes::copyRect (const SxImageRgbaBytes& source, const SxBounds& area, float x, float y)
{
    if (pixels == nullptr || source.pixels == nullptr)
        return;
    const int px = truncToInt (x);
    const int py = truncToInt (y);
    // Shift from source to destination coordinates; 64-bit so no edge arithmetic can overflow.
    const long long dx = truncToInt (static_cast<float> (px) - area.left);
    const long long dy = truncToInt (static_cast<float> (py) - area.top);
    const long long right =
        std::min ({static_cast<long long> (truncToInt (static_cast<float> (dx) + area.right)),
                   static_cast<long long> (width) - 1, dx + source.width - 1});
    const long long bottom =
        std::min ({static_cast<long long> (truncToInt (static_cast<float> (dy) + area.bottom)),
                   static_cast<long long> (height) - 1, dy + source.height - 1});
    // dx is where source column 0 lands, so it bounds the left edge when area starts before the
    // source: area.left -2 at x = 5 gives dx = 7, and columns 5 and 6 stay as they were.
    const long long left = std::max ({static_cast<long long> (px), 0LL, dx});
    const long long top = std::max ({static_cast<long long> (py), 0LL, dy});
    // Must come before count is formed, as a negative width would wrap to a huge size_t.
    if (bottom < top || right < left)
        return;

    // These tests also prove the shift is zero: left == 0 needs dx <= 0, and with equal widths
    // right == width - 1 needs dx >= 0; the same goes for dy.
    if (source.width == width && source.height == height && left == 0 && top == 0 && px == 0 && py == 0 &&
        right == width - 1 && bottom == height - 1)
    {
        sx::parallelCopy (pixels, source.pixels, pixelCount() * sizeof (SxPackedColor), rowBytesOf (width));
        return;
    }
    const auto count = static_cast<size_t> (right - left + 1);
    sx::parallelRows (static_cast<int> (bottom - top + 1), rowBytesOf (width),
                      [&] (int r0, int r1)
                      {
                          for (long long row = top + r0; row < top + r1; ++row)
                              std::memcpy (
                                  pixels + index (static_cast<int> (left), static_cast<int> (row), width),
                                  source.pixels +
                                      index (static_cast<int> (left - dx), static_cast<int> (row - dy), source.width),
                                  count * sizeof (SxPackedColor));
                      });
}

void SxImageRgbaBytes::setFromGray (const SxImageAlphaByte& plane)
{
    if (pixels == nullptr || plane.pixels == nullptr)
        return;
    const int w = std::min (width, plane.width);
    const int h = std::min (height, plane.height);
    // Pixels beyond the plane's size keep their old colour; those inside become opaque, so gray
    // 128 gives the word 0x808080ff.
    sx::parallelRows (h, rowBytesOf (width),
                      [&] (int y0, int y1)
                      {
                          for (int y = y0; y < y1; ++y)
                          {
                              const uint8_t* in = plane.getRow (y);
                              SxPackedColor* out = pixels + index (0, y, width);
                              for (int x = 0; x < w; ++x)
                                  out[x] = sxPackColor (in[x], in[x], in[x], 255);
                          }
                      });
}

void SxImageRgbaBytes::flip (bool horizontal)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    if (horizontal)
    {
        sx::parallelRows (height, rowBytesOf (width),
                          [&] (int y0, int y1)
                          {
                              // Whole words are reversed, so the channels inside each pixel keep
                              // their order.
                              for (int y = y0; y < y1; ++y)
                                  std::reverse (pixels + index (0, y, width), pixels + index (width, y, width));
                          });
        return;
    }
    // Row `top` trades places with row height - 1 - top, for the top half.
    sx::parallelRows (height / 2, 2 * rowBytesOf (width),
                      [&] (int t0, int t1)
                      {
                          // With an odd height the middle row stays: height 5 swaps rows 0 and 4,
                          // then 1 and 3.
                          for (int top = t0; top < t1; ++top)
                              std::swap_ranges (pixels + index (0, top, width), pixels + index (width, top, width),
                                                pixels + index (0, height - 1 - top, width));
                      });
}
