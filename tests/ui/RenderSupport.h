#pragma once
// Off-screen drawing for pixel checks: a drawing operation run on an opaque image of a given
// background colour, and pixel probes.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sxtest
{
inline juce::Image render (int width, int height, juce::Colour background,
                           const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

// The component painted (with its children) onto an opaque background.
inline juce::Image snapshot (juce::Component& c, juce::Colour background = juce::Colours::black)
{
    return render (c.getWidth(), c.getHeight(), background,
                   [&] (juce::Graphics& g) { c.paintEntireComponent (g, false); });
}

inline juce::uint32 rgb (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB() & 0xffffffu;
}

// True when some pixel of the area has exactly this colour (alpha ignored).
inline bool hasColour (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (rgb (image, x, y) == (colour.getARGB() & 0xffffffu))
                return true;
    return false;
}

// True when every pixel of the area has this colour (alpha ignored).
inline bool allColour (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (rgb (image, x, y) != (colour.getARGB() & 0xffffffu))
                return false;
    return true;
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace sxtest
