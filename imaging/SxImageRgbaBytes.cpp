#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaByte.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<long long> nextIdentifier { 1 };
}

juce::String SxImageRgbaBytes::takeNextIdentifier()
{
    return juce::String (nextIdentifier.fetch_add (1, std::memory_order_relaxed));
}

SxImageRgbaBytes::SxImageRgbaBytes() : identifier (takeNextIdentifier()) {}

SxImageRgbaBytes::SxImageRgbaBytes (int w, int h) : width (w), height (h), ownsPixels (true), identifier (takeNextIdentifier())
{
    pixels = new SxPackedColor[pixelCount()]();
}

SxImageRgbaBytes::SxImageRgbaBytes (const SxImageRgbaBytes& other)
    : SxSmartPtr(), width (other.width), height (other.height), ownsPixels (true), identifier (takeNextIdentifier())
{
    pixels = new SxPackedColor[pixelCount()];
    if (other.pixels != nullptr && pixelCount() > 0)
        std::memcpy (pixels, other.pixels, pixelCount() * sizeof (SxPackedColor));
}

SxImageRgbaBytes::~SxImageRgbaBytes()
{
    if (ownsPixels)
        delete[] pixels;
    pixels = nullptr;
    // swapFile is never set in this program; the swap-file removal lives with the stored images.
}

void SxImageRgbaBytes::readPixel (void* out, int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::memcpy (out, pixels + static_cast<size_t> (x) + static_cast<size_t> (y) * static_cast<size_t> (width), 4);
}

void SxImageRgbaBytes::readRow (SxPackedColor* out, int y) const
{
    std::memcpy (out, pixels + static_cast<size_t> (y) * static_cast<size_t> (width), static_cast<size_t> (width) * 4);
}

void SxImageRgbaBytes::writeRow (const SxPackedColor* in, int y)
{
    std::memcpy (pixels + static_cast<size_t> (y) * static_cast<size_t> (width), in, static_cast<size_t> (width) * 4);
}

void SxImageRgbaBytes::readColumn (SxPackedColor* out, int x) const
{
    for (int i = 0; i < height; ++i)
        out[i] = getPixel (x, i);
}

void SxImageRgbaBytes::writeColumn (const SxPackedColor* in, int x)
{
    for (int i = 0; i < height; ++i)
        setPixel (in[i], x, i);
}

void SxImageRgbaBytes::clear()
{
    if (pixels != nullptr && pixelCount() > 0)
        std::memset (pixels, 0, pixelCount() * sizeof (SxPackedColor));
}

void SxImageRgbaBytes::fill (SxPackedColor word)
{
    const size_t n = pixelCount();
    for (size_t i = 0; i < n; ++i)
        pixels[i] = word;
}
