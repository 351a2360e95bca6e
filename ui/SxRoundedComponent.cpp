/*
 * Builds a panel's outlines from its current size and paints them in layers: shadow, body, footer
 * bar, title bar, then the white outline on top. rebuildPaths() runs on construction and on each
 * resize and leaves its results in the path members, which paint() only reads. A change to a flag
 * or height that shapes the paths therefore needs another rebuildPaths() call.
 */
#include "ui/SxRoundedComponent.h"

#include "ui/BubblePath.h"

SxRoundedComponent::SxRoundedComponent (const juce::String& componentName, bool titleBar, bool topOnly,
                                        bool shadow, bool footerBar, float cornerRadius)
    : SxComponent (componentName), radius (static_cast<int> (cornerRadius)), showTitleBar (titleBar),
      roundedTopOnly (topOnly), showFooterBar (footerBar), hasShadow (shadow)
{
    rebuildPaths();
}

void SxRoundedComponent::rebuildPaths()
{
    repaint();
    bodyPath.clear();
    titleBarPath.clear();
    footerBarPath.clear();

    // With a shadow, a 400 by 300 panel has a body from 30 to 370 across and 30 to 270 down. A
    // panel smaller than its margins gets a body of zero size, not a negative one.
    const int inset = hasShadow ? shadowMargin : 2;
    const juce::Rectangle<float> body (static_cast<float> (inset), static_cast<float> (inset),
                                       static_cast<float> (juce::jmax (0, getWidth() - 2 * inset)),
                                       static_cast<float> (juce::jmax (0, getHeight() - 2 * inset)));
    const auto area = getLocalBounds().toFloat();
    const juce::Point<float> tip;

    if (roundedTopOnly)
        sxAddBubbleWithRoundedTop (bodyPath, body, area, tip, cornerSize, 0.0f);
    else
        bodyPath.addBubble (body, area, tip, cornerSize, 0.0f);
    sxAddBubbleWithRoundedTop (titleBarPath, body.withHeight (static_cast<float> (titleBarHeight)), area, tip,
                               cornerSize, 0.0f);
    footerBarPath.addRectangle (25.0f, static_cast<float> (getHeight() - 30 - footerHeight),
                                static_cast<float> (getWidth() - 50), static_cast<float> (footerHeight));

    // Only a null image is filled, so after a later resize paint() stretches the first shadow to
    // the new size.
    if (hasShadow && getWidth() > 0 && getHeight() > 0 && shadowImage.isNull())
    {
        shadowImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics g (shadowImage);
        juce::DropShadow (juce::Colour (0xff000000), 25, {}).drawForPath (g, bodyPath);
    }
}

void SxRoundedComponent::paint (juce::Graphics& g)
{
    if (hasShadow && shadowImage.isValid())
        g.drawImage (shadowImage, 0, 0, getWidth(), getHeight(), 0, 0, shadowImage.getWidth(),
                     shadowImage.getHeight());

    g.setColour (juce::Colour (53, 53, 53)); // grey level 0.21, truncated
    g.fillPath (bodyPath);

    if (showFooterBar)
    {
        // The footer path starts at 25 and a body with a shadow at 30, so the body outline has to
        // trim the footer's ends.
        g.reduceClipRegion (bodyPath);
        g.setColour (juce::Colour (61, 61, 61)); // grey level 0.24
        g.fillPath (footerBarPath);
        g.reduceClipRegion (getLocalBounds()); // the body clip stays in force
    }
    if (showTitleBar)
    {
        g.setColour (juce::Colour (77, 77, 77));
        g.fillPath (titleBarPath);
    }
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (bodyPath, juce::PathStrokeType (outlineThickness, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
}
