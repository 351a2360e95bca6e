#pragma once
// Plain interleaved 8-bit pixel buffers of a colour image, for handing pictures to encoders and
// printing back ends (libtiff, libpng, openjpeg, stb, CUPS), in the channel order they ask for.
// Colours stay straight (not premultiplied); the frame flattens onto white first where the
// format has no alpha.
#include "imaging/SxImageRgbaBytes.h"

#include <cstdint>
#include <vector>

enum class SxChannelOrder
{
    rgba, // R, G, B, A per pixel
    argb, // A, R, G, B per pixel: the colour image's own memory order
    rgb   // R, G, B per pixel, alpha dropped
};

struct SxInterleavedPixels
{
    int width = 0;
    int height = 0;
    int channels = 0;          // bytes per pixel
    std::vector<uint8_t> data; // rows top to bottom, width * channels bytes each, no padding

    size_t rowBytes() const { return static_cast<size_t> (width) * static_cast<size_t> (channels); }
    const uint8_t* row (int y) const { return data.data() + static_cast<size_t> (y) * rowBytes(); }
};

// A private copy of the image's pixels in the given order; empty for an image without pixels.
SxInterleavedPixels interleavedPixels (const SxImageRgbaBytes& image, SxChannelOrder order);
