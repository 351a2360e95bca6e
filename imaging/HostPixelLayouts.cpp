/*
 * Converts a host's interleaved rows to the colour image and selection mask, and a result back to
 * such rows. Each direction first checks the layout, the image sizes and the row length, so the
 * pixel loops can index without further tests. Image mode and plane count together choose how a
 * pixel is read or written. The mask is kept inverted against the host's selection: both readers
 * invert after copying, and writePixels inverts again as it writes the fifth plane.
 */
#include "imaging/HostPixelLayouts.h"

#include "imaging/SxPackedColor.h"

#include <algorithm>

namespace sx::hostlayout
{
namespace
{
constexpr int kFullScale16 = 32768;

// Puts the value together low byte first, so neither the machine's byte order nor the pointer's
// alignment matters.
uint16_t read16 (const uint8_t* p)
{
    return static_cast<uint16_t> (p[0] | p[1] << 8);
}

void write16 (uint8_t* p, int v)
{
    p[0] = static_cast<uint8_t> (v);
    p[1] = static_cast<uint8_t> (v >> 8);
}

// A 16-bit host value as 8 bits: int (v / 32768 x 255), at most 255.
int from16 (uint16_t v)
{
    // 16384 gives 127.5 and so 127; 32768 gives 255, and the limit catches everything above it, up
    // to 65535.
    return std::min (255, static_cast<int> (static_cast<double> (v) / kFullScale16 * 255.0));
}

// An 8-bit value as a 16-bit host value: int (c / 255 x 32768).
int to16 (int c)
{
    // 255 reaches full scale, 32768, exactly; 128 gives 16448.25 and so 16448.
    return static_cast<int> (static_cast<double> (c) / 255.0 * kFullScale16);
}

// The products are taken in 64 bits so that large sizes cannot wrap. The row test comes before the
// size test: it proves rowBytes positive, which the cast to unsigned relies on. The last row must
// be present with its padding too.
bool holdsRows (const Layout& l, size_t size, int perPixel)
{
    return perPixel > 0 && l.width > 0 && l.height > 0 &&
           static_cast<int64_t> (l.rowBytes) >= static_cast<int64_t> (l.width) * perPixel &&
           static_cast<uint64_t> (size) >=
               static_cast<uint64_t> (l.height) * static_cast<uint64_t> (l.rowBytes);
}
} // namespace

Layout layoutOf (const HostImageHeader& header)
{
    return {header.imageMode, header.planes(), header.width(), header.height(), header.rowBytes};
}

bool readPixels (const Layout& l, const void* pixels, size_t size, SxImageRgbaBytes& image,
                 SxImageAlphaByte& mask)
{
    // All checks come before the first write, which is what lets a refusal leave image and mask
    // untouched. The mask's size matters here just for five planes.
    const int perPixel = hostBytesPerPixel (l.imageMode, l.planes);
    if (!holdsRows (l, size, perPixel) || image.width != l.width || image.height != l.height ||
        (l.planes == 5 && (mask.width != l.width || mask.height != l.height)))
        return false;
    const auto* base = static_cast<const uint8_t*> (pixels);
    const bool deep = l.imageMode == 11;
    for (int y = 0; y < l.height; ++y)
    {
        const uint8_t* row = base + static_cast<size_t> (y) * static_cast<size_t> (l.rowBytes);
        for (int x = 0; x < l.width; ++x)
        {
            const uint8_t* p = row + static_cast<size_t> (x) * static_cast<size_t> (perPixel);
            // Layouts without an alpha plane keep this 255 and come out opaque.
            int r = 0, g = 0, b = 0, a = 255;
            if (l.imageMode == 1)
            {
                r = g = b = p[0];
                if (l.planes == 2)
                    a = p[1];
            }
            else if (l.imageMode == 10)
                r = g = b = std::min (255, read16 (p) / 128);
            else
            {
                // Channels lie side by side within a pixel, two bytes apart in the 16-bit mode and
                // one byte apart otherwise.
                const auto channel = [&] (int i) { return deep ? from16 (read16 (p + 2 * i)) : p[i]; };
                r = channel (0);
                g = channel (1);
                b = channel (2);
                if (l.planes >= 4)
                    a = channel (3);
                if (l.planes == 5)
                    mask.getRow (y)[x] = static_cast<uint8_t> (channel (4));
            }
            image.setPixel (sxPackColor (r, g, b, a), x, y);
        }
    }
    // The inversion waits until the whole plane is stored. Mode 10 is left out because its branch
    // writes nothing to the mask, and inverting would then flip the caller's old contents.
    if (l.planes == 5 && l.imageMode != 10)
        invertMaskRegion (mask);
    return true;
}

bool readMaskBlock (const Layout& l, const void* block, size_t size, int maskRowBytes, SxImageAlphaByte& mask)
{
    if (mask.width != l.width || mask.height != l.height || maskRowBytes < l.width || l.height <= 0 ||
        static_cast<uint64_t> (size) <
            static_cast<uint64_t> (l.height) * static_cast<uint64_t> (maskRowBytes))
        return false;
    const auto* base = static_cast<const uint8_t*> (block);
    // Rows are copied one by one because maskRowBytes may exceed the width; the padding is
    // skipped.
    for (int y = 0; y < l.height; ++y)
        std::copy_n (base + static_cast<size_t> (y) * static_cast<size_t> (maskRowBytes), l.width,
                     mask.getRow (y));
    invertMaskRegion (mask);
    return true;
}

juce::MemoryBlock writePixels (const Layout& l, const SxImageRgbaBytes& result, const SxImageAlphaByte* mask)
{
    const int perPixel = hostBytesPerPixel (l.imageMode, l.planes);
    // The mask pointer is required just where a fifth plane will be written, so the later
    // mask->getRow needs no null test.
    if (perPixel == 0 || result.width != l.width || result.height != l.height || l.height <= 0 ||
        static_cast<int64_t> (l.rowBytes) < static_cast<int64_t> (l.width) * perPixel ||
        (l.planes == 5 && l.imageMode != 10 &&
         (mask == nullptr || mask->width != l.width || mask->height != l.height)))
        return {};
    // The premultiplied colours: the result laid over opaque black.
    SxImageRgbaBytes overBlack (result);
    overBlack.flattenOnto (sxPackColor (0, 0, 0, 255));

    // The block starts zeroed, since the loops write pixel bytes alone and leave row padding as it
    // is.
    juce::MemoryBlock out (static_cast<size_t> (l.height) * static_cast<size_t> (l.rowBytes), true);
    auto* base = static_cast<uint8_t*> (out.getData());
    const bool deep = l.imageMode == 11;
    for (int y = 0; y < l.height; ++y)
    {
        uint8_t* row = base + static_cast<size_t> (y) * static_cast<size_t> (l.rowBytes);
        for (int x = 0; x < l.width; ++x)
        {
            uint8_t* p = row + static_cast<size_t> (x) * static_cast<size_t> (perPixel);
            const SxPackedColor c = result.getPixel (x, y);
            const SxPackedColor pre = overBlack.getPixel (x, y);
            const int preGrey = (sxRed (pre) + sxGreen (pre) + sxBlue (pre)) / 3;
            if (l.imageMode == 1)
            {
                if (l.planes == 1)
                    p[0] = static_cast<uint8_t> (preGrey);
                else
                {
                    // With an alpha plane beside it the grey stays straight; the single-plane case
                    // above has nowhere to put alpha, so it takes the grey laid over black.
                    p[0] = static_cast<uint8_t> ((sxRed (c) + sxGreen (c) + sxBlue (c)) / 3);
                    p[1] = static_cast<uint8_t> (sxAlpha (c));
                }
                continue;
            }
            if (l.imageMode == 10)
            {
                // 255 becomes 32640, a little below full scale; readPixels divides by the same
                // 128, so a grey survives the round trip exactly.
                write16 (p, preGrey * 128);
                continue;
            }
            // 8-bit RGB has no alpha plane, so its transparency is blended into black here; the
            // other layouts reaching this line take the straight colour.
            const SxPackedColor colour = (l.planes == 3 && !deep) ? pre : c;
            const int values[5] = {sxRed (colour), sxGreen (colour), sxBlue (colour), sxAlpha (c),
                                   l.planes == 5 ? 255 - mask->getRow (y)[x] : 0};
            for (int i = 0; i < l.planes; ++i)
                if (deep)
                    write16 (p + 2 * i, to16 (values[i]));
                else
                    p[i] = static_cast<uint8_t> (values[i]);
        }
    }
    return out;
}

void invertMaskRegion (SxImageAlphaByte& mask, const juce::Rectangle<int>* area)
{
    // Clipping to the mask keeps rows and columns in range, and an area wholly outside it leaves
    // nothing to do. Inverting the same area twice restores it.
    auto region = juce::Rectangle<int> (0, 0, mask.width, mask.height);
    if (area != nullptr)
        region = region.getIntersection (*area);
    for (int y = region.getY(); y < region.getBottom(); ++y)
    {
        uint8_t* row = mask.getRow (y);
        for (int x = region.getX(); x < region.getRight(); ++x)
            row[x] = static_cast<uint8_t> (255 - row[x]);
    }
}
} // namespace sx::hostlayout
