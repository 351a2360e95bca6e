#pragma once
// The pixel layouts of the plug-in hand-off: a host's interleaved 8- or 16-bit rows (grey, grey +
// alpha, RGB, RGBA, RGBA + selection; 16-bit full scale 32768) to the program's colour image and
// selection mask, and the result back into the host's layout.
//
// The selection mask holds 255 minus the host's selection: 0 where the host selected (the effect
// shows), 255 where it did not (the photo comes back).
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "platform/HostDataFile.h"

#include <juce_core/juce_core.h>

namespace sx::hostlayout
{
struct Layout
{
    int imageMode = 0; // 1 grey 8-bit, 3 RGB 8-bit, 10 grey 16-bit, 11 RGB 16-bit
    int planes = 0;
    int width = 0, height = 0;
    int rowBytes = 0;
};

Layout layoutOf (const HostImageHeader& header);

// Fills image (width x height, straight alpha) and, for the five-plane layouts, mask (inverted
// once read) from the host's rows. False, changing nothing, for a layout that is not converted or
// pixels shorter than height x rowBytes (or a row shorter than width pixels). 16-bit values above
// full scale read as 255.
bool readPixels (const Layout& layout, const void* pixels, size_t size, SxImageRgbaBytes& image,
                 SxImageAlphaByte& mask);

// Puts the host's selection block (height rows maskRowBytes apart, one byte a pixel) into mask,
// inverted. False, changing nothing, when the block is too short.
bool readMaskBlock (const Layout& layout, const void* block, size_t size, int maskRowBytes,
                    SxImageAlphaByte& mask);

// The result in the host's layout: height x rowBytes bytes, the bytes between pixels and past the
// last pixel of a row zero. For the five-plane layouts mask (the program's, 255 minus the
// selection) is inverted back into the fifth plane. Empty for a layout that is not converted or a
// result of another size.
juce::MemoryBlock writePixels (const Layout& layout, const SxImageRgbaBytes& result,
                               const SxImageAlphaByte* mask);

// Inverts every byte of the mask inside area (clipped to the mask), or everywhere without an area.
void invertMaskRegion (SxImageAlphaByte& mask, const juce::Rectangle<int>* area = nullptr);
} // namespace sx::hostlayout
