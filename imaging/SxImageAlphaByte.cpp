/*
 * Creates, copies, fills, draws on and frees 8-bit planes. Pixel memory comes either from
 * makePicturePixels or from an anonymous mapping, and a process-wide table of mappings, guarded by
 * a mutex, lets the destructor tell from the pointer alone which way to free it. Clearing, copying
 * and rectangle fills are split up through the parallel helpers. Outlined rectangles take a
 * detour: the plane is widened to an ARGB canvas, the framework draws on it, and one channel is
 * copied back.
 */
#include "imaging/SxImageAlphaByte.h"

#include "imaging/FrameworkImage.h"
#include "imaging/PictureAllocationSeam.h"
#include "imaging/PixelArea.h"
#include "imaging/kernels/ParallelPieces.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <juce_graphics/juce_graphics.h>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unordered_map>

namespace
{
// The pixels made in mappings of their own, with their mappings' sizes. Any thread.
struct OwnMappings
{
    std::mutex lock;
    std::unordered_map<const uint8_t*, size_t> sizes;
    // Lets freePixels skip the lock while no mapping exists. It goes up before mapPixels hands its
    // pointer out and comes down only after the entry is erased.
    std::atomic<size_t> count{0};
};

OwnMappings& ownMappings()
{
    static OwnMappings made;
    return made;
}

// Zeroed pixels in a mapping of their own; std::bad_alloc when the system has none.
uint8_t* mapPixels (size_t count)
{
    // Anonymous pages read as zero, so nothing clears them here.
    void* mapped = ::mmap (nullptr, count, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto* pixels = static_cast<uint8_t*> (mapped);
    auto& mappings = ownMappings();
    // Adding the entry can itself throw; the mapping is then released before the exception goes
    // on, as nothing else holds its address.
    try
    {
        const std::lock_guard<std::mutex> g (mappings.lock);
        mappings.sizes.emplace (pixels, count);
    }
    catch (...)
    {
        ::munmap (mapped, count);
        throw;
    }
    ++mappings.count;
    return pixels;
}

// Frees pixels the way they were made: a mapping of their own unmapped, any other deleted.
void freePixels (uint8_t* pixels)
{
    if (pixels == nullptr)
        return;
    auto& mappings = ownMappings();
    if (mappings.count.load() > 0)
    {
        size_t size = 0;
        {
            const std::lock_guard<std::mutex> g (mappings.lock);
            if (const auto found = mappings.sizes.find (pixels); found != mappings.sizes.end())
            {
                size = found->second;
                // The entry must go before munmap: once unmapped, the address can be given to
                // another thread's mapping, whose emplace would do nothing if the old entry were
                // still there.
                mappings.sizes.erase (found);
            }
        }
        // 0 means the pointer was not in the table, as a recorded size is never below
        // kOwnMappingMinPixels.
        if (size > 0)
        {
            --mappings.count;
            ::munmap (pixels, size);
            return;
        }
    }
    delete[] pixels;
}
} // namespace

SxImageAlphaByte::SxImageAlphaByte (int w, int h) : width (w), height (h)
{
    pixels = sx::makePicturePixels<uint8_t> (pixelCount()).release();
    // The floor of 1 keeps a zero width from passing a row length of 0, and a negative one from
    // wrapping to a huge size_t.
    sx::parallelZero (pixels, pixelCount(), static_cast<size_t> (std::max (width, 1)));
}

SxImageAlphaByte::SxImageAlphaByte (int w, int h, SxUncleared) : width (w), height (h)
{
    pixels = sx::makePicturePixels<uint8_t> (pixelCount()).release();
}

SxImageAlphaByte::SxImageAlphaByte (int w, int h, SxOwnMapping) : width (w), height (h)
{
    sx::checkPictureAllocation (pixelCount());
    // A 512 x 512 plane (262144 bytes) gets a mapping, a 511 x 512 one (261632) does not. Empty
    // planes also leave here, which matters because mmap refuses a length of 0.
    if (pixelCount() < kOwnMappingMinPixels)
    {
        pixels = sx::makePicturePixels<uint8_t> (pixelCount()).release();
        std::memset (pixels, 0, pixelCount());
        return;
    }
    pixels = mapPixels (pixelCount());
}

// The base starts afresh instead of being copied, and the copy's pixels come from
// makePicturePixels even when the other plane's are mapped.
SxImageAlphaByte::SxImageAlphaByte (const SxImageAlphaByte& other)
    : SxSmartPtr(), width (other.width), height (other.height)
{
    pixels = sx::makePicturePixels<uint8_t> (pixelCount()).release();
    if (other.pixels != nullptr && pixelCount() > 0)
        sx::parallelCopy (pixels, other.pixels, pixelCount(), static_cast<size_t> (std::max (width, 1)));
}

SxImageAlphaByte::~SxImageAlphaByte()
{
    freePixels (pixels);
}

// Here and in writeRow, y must lie inside the plane, and the caller's buffer must hold width bytes
// and not overlap the row.
void SxImageAlphaByte::readRow (uint8_t* out, int y) const
{
    std::memcpy (out, getRow (y), static_cast<size_t> (width));
}

void SxImageAlphaByte::writeRow (const uint8_t* in, int y)
{
    std::memcpy (getRow (y), in, static_cast<size_t> (width));
}

void SxImageAlphaByte::fillRect (const SxBounds& area, uint8_t value)
{
    if (pixels == nullptr)
        return;
    // Rows trunc(top) .. trunc(bottom), columns trunc(left) .. trunc(right), inside the plane.
    const int x0 = std::max (truncToInt (area.left), 0);
    // The right and bottom edges are inclusive: left 2.7 and right 5.2 fill columns 2 to 5, four
    // bytes a row.
    const int x1 = std::min (truncToInt (area.right), width - 1);
    const int y0 = std::max (truncToInt (area.top), 0);
    const int y1 = std::min (truncToInt (area.bottom), height - 1);
    if (x0 > x1 || y0 > y1)
        return;
    sx::parallelRows (y1 - y0 + 1, static_cast<size_t> (width),
                      [&] (int r0, int r1)
                      {
                          // r0 and r1 count from the area's first row, with r1 excluded. Pieces
                          // cover separate rows, so they never write the same byte.
                          for (int y = y0 + r0; y < y0 + r1; ++y)
                              std::memset (getRow (y) + x0, value, static_cast<size_t> (x1 - x0 + 1));
                      });
}

void SxImageAlphaByte::drawRect (const SxBounds& area, uint8_t fillLevel, uint8_t outlineLevel,
                                 float cornerRadius, float lineThickness)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;

    juce::Image canvas = sx::makeFrameworkImage (juce::Image::ARGB, width, height, false);
    {
        // The scope ends the pixel access before a Graphics context opens on the same canvas.
        juce::Image::BitmapData data (canvas, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* in = getRow (y);
            auto* out = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));
            for (int x = 0; x < width; ++x)
                out[x].setARGB (255, in[x], in[x], in[x]);
        }
    }

    {
        juce::Graphics g (canvas);
        g.setOpacity (1.0f);
        const auto fill = juce::Colour (fillLevel, fillLevel, fillLevel);
        const auto outline = juce::Colour (outlineLevel, outlineLevel, outlineLevel);
        const float l = area.left, t = area.top;
        const int w0 = truncToInt (area.right - l + 1.0f);
        const int h0 = truncToInt (area.bottom - t + 1.0f);
        const auto w = static_cast<float> (truncToInt (static_cast<float> (w0) - l + 1.0f));
        const auto h = static_cast<float> (truncToInt (static_cast<float> (h0) - t + 1.0f));
        const float line = lineThickness;
        if (cornerRadius > 0.0f)
        {
            // The framework centres a rounded outline on its path, so the path moves in by half
            // the line: with a line of 2 it starts at l + 1 and the stroke covers l to l + 2.
            const juce::Rectangle<float> r (l + line / 2.0f, t + line / 2.0f, w - line, h - line);
            g.setColour (fill);
            g.fillRoundedRectangle (r, cornerRadius);
            g.setColour (outline);
            g.drawRoundedRectangle (r, cornerRadius, line);
        }
        else
        {
            // No inset here, as drawRect keeps its line inside the rectangle.
            const juce::Rectangle<float> r (l, t, w, h);
            g.setColour (fill);
            g.fillRect (r);
            g.setColour (outline);
            g.drawRect (r, line);
        }
    }

    const juce::Image::BitmapData data (canvas, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
    {
        const auto* in = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        uint8_t* out = getRow (y);
        // Backdrop, fill and outline are all grey, so red stands for all three channels.
        for (int x = 0; x < width; ++x)
            out[x] = in[x].getRed();
    }
}

float randomFloat()
{
    return juce::Random::getSystemRandom().nextFloat();
}
