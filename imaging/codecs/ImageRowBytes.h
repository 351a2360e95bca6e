#pragma once
// One row of a framework image as straight-alpha bytes R, G, B (and A when asked), for encoders.
#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace sx
{
inline void straightRowBytes (const juce::Image::BitmapData& source, int y, bool withAlpha, uint8_t* out)
{
    if (source.pixelFormat == juce::Image::RGB)
    {
        const auto* p = source.getLinePointer (y);
        for (int x = 0; x < source.width; ++x, p += source.pixelStride)
        {
            const auto* rgb = reinterpret_cast<const juce::PixelRGB*> (p);
            *out++ = rgb->getRed();
            *out++ = rgb->getGreen();
            *out++ = rgb->getBlue();
            if (withAlpha)
                *out++ = 255;
        }
        return;
    }
    for (int x = 0; x < source.width; ++x)
    {
        const auto c = source.getPixelColour (x, y); // un-premultiplied
        *out++ = c.getRed();
        *out++ = c.getGreen();
        *out++ = c.getBlue();
        if (withAlpha)
            *out++ = c.getAlpha();
    }
}
} // namespace sx
