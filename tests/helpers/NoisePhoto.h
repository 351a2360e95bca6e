#pragma once
// A photo of noise that a seed makes again exactly: it does not compress, so its project is as
// large as its pixels, and two seeds give photos that tell their projects apart.
#include "imaging/SxImageRef.h"
#include "imaging/SxImageRgbaBytes.h"

namespace sxtest
{
inline SxImageRef<SxImageRgbaBytes> noisePhoto (int width, int height, juce::uint32 seed)
{
    SxImageRef<SxImageRgbaBytes> image (new SxImageRgbaBytes (width, height));
    juce::uint32 state = seed * 2654435761u + 1u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            image->setPixel (sxPackColor ((int) (state & 255), (int) ((state >> 8) & 255), (int) ((state >> 16) & 255), 255), x, y);
        }
    return image;
}
} // namespace sxtest
