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
} // namespace

void addCropArt (Pictures& out)
{
    out.push_back ({sx::kitart::cropHandleTopLeft, drawCropHandle (false, false)});
    out.push_back ({sx::kitart::cropHandleTopRight, drawCropHandle (true, false)});
    out.push_back ({sx::kitart::cropHandleBottomLeft, drawCropHandle (false, true)});
    out.push_back ({sx::kitart::cropHandleBottomRight, drawCropHandle (true, true)});
}
} // namespace kitart
