#include "KitArt.h"

#include "ui/KitArtwork.h"

namespace kitart
{
namespace
{
// A corner handle: a white L along the two outer edges of the corner with a dark outline, so it
// reads on light and dark photos alike. flipX/flipY choose the corner (top-left unflipped).
juce::Image drawCropHandle (bool flipX, bool flipY)
{
    constexpr int size = 40;
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    juce::Path l;
    l.startNewSubPath (6.0f, 34.0f);
    l.lineTo (6.0f, 6.0f);
    l.lineTo (34.0f, 6.0f);
    const auto flip = juce::AffineTransform::scale (flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f)
                          .translated (flipX ? (float)size : 0.0f, flipY ? (float)size : 0.0f);
    l.applyTransform (flip);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (l, juce::PathStrokeType (10.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    g.setColour (juce::Colours::white);
    g.strokePath (l, juce::PathStrokeType (6.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    return image;
}
// A neutral application tile: a rounded square with a picture frame in it.
juce::Image drawSharePlaceholder()
{
    auto image = blankImage (57, 57);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff5a6470));
    g.fillRoundedRectangle (2.0f, 2.0f, 53.0f, 53.0f, 10.0f);
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (13.0f, 16.0f, 31.0f, 25.0f, 3.0f, 2.5f);
    juce::Path hills;
    hills.startNewSubPath (15.0f, 38.0f);
    hills.lineTo (24.0f, 27.0f);
    hills.lineTo (31.0f, 34.0f);
    hills.lineTo (35.0f, 30.0f);
    hills.lineTo (42.0f, 38.0f);
    hills.closeSubPath();
    g.fillPath (hills);
    g.fillEllipse (34.0f, 20.0f, 5.0f, 5.0f);
    return image;
}
} // namespace

void addCropArt (Pictures& out)
{
    out.push_back ({sx::kitart::cropHandleTopLeft, drawCropHandle (false, false)});
    out.push_back ({sx::kitart::cropHandleTopRight, drawCropHandle (true, false)});
    out.push_back ({sx::kitart::cropHandleBottomLeft, drawCropHandle (false, true)});
    out.push_back ({sx::kitart::cropHandleBottomRight, drawCropHandle (true, true)});
    out.push_back ({sx::kitart::sharePlaceholderIcon, drawSharePlaceholder()});
}
} // namespace kitart
