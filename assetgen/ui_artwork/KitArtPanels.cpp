#include "KitArt.h"

#include "ui/KitArtwork.h"
#include "ui/looks/SxKitPalette.h"

namespace kitart
{
namespace pal = sx::palette;

namespace
{
constexpr int capWidth = 52, middleWidth = 118, tileWidth = capWidth + middleWidth + capWidth;
constexpr int tileHeight = 54, insetWidth = 446;
constexpr float panelCorner = 14.0f;

void addTileSlices (Pictures& out, const juce::Image& whole, const char* left, const char* middle,
                    const char* right)
{
    addSlices (out, whole, {{left, capWidth}, {middle, middleWidth}, {right, capWidth}});
}

// Dark 2-pixel lines along the outer sides (1 pixel on screen) with a softer line inside them.
void drawSideEdges (juce::Graphics& g, int width, int height)
{
    g.setColour (colour (pal::panelTileEdge));
    g.fillRect (0, 0, 2, height);
    g.fillRect (width - 2, 0, 2, height);
    g.setColour (colour (pal::panelTileEdge).withAlpha (0.45f));
    g.fillRect (2, 0, 1, height);
    g.fillRect (width - 3, 0, 1, height);
}

// Title bar: rounded top corners, a slight fall from top to bottom, a light line along the top
// and dark outer edges.
juce::Image drawTitleBar()
{
    auto image = blankImage (tileWidth, tileHeight);
    juce::Graphics g (image);
    juce::Path outer;
    outer.addRoundedRectangle (0.0f, 0.0f, (float)tileWidth, (float)tileHeight + panelCorner, panelCorner,
                               panelCorner, true, true, false, false);
    g.setColour (colour (pal::panelTileEdge));
    g.fillPath (outer);

    juce::Path face;
    face.addRoundedRectangle (2.0f, 2.0f, (float)tileWidth - 4.0f, (float)tileHeight + panelCorner,
                              panelCorner - 2.0f, panelCorner - 2.0f, true, true, false, false);
    const auto top = colour (pal::panelTitle).brighter (0.12f);
    g.setGradientFill (
        juce::ColourGradient (top, 0.0f, 2.0f, colour (pal::panelTitle), 0.0f, (float)tileHeight, false));
    g.fillPath (face);

    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.fillRect (juce::Rectangle<float> (panelCorner, 2.0f, (float)tileWidth - 2.0f * panelCorner, 2.0f));
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillRect (2, tileHeight - 2, tileWidth - 4, 2);
    return image;
}

juce::Image drawBodyTile()
{
    auto image = blankImage (tileWidth, tileHeight);
    juce::Graphics g (image);
    g.fillAll (colour (pal::panelTile));
    drawSideEdges (g, tileWidth, tileHeight);
    return image;
}

// Bottom strip: rounded bottom corners with dark sides and bottom.
juce::Image drawBottomTile()
{
    auto image = blankImage (tileWidth, tileHeight);
    juce::Graphics g (image);
    juce::Path outer;
    outer.addRoundedRectangle (0.0f, -panelCorner, (float)tileWidth, (float)tileHeight + panelCorner,
                               panelCorner, panelCorner, false, false, true, true);
    g.setColour (colour (pal::panelTileEdge));
    g.fillPath (outer);
    juce::Path face;
    face.addRoundedRectangle (2.0f, -panelCorner, (float)tileWidth - 4.0f,
                              (float)tileHeight + panelCorner - 2.0f, panelCorner - 2.0f, panelCorner - 2.0f,
                              false, false, true, true);
    g.setGradientFill (juce::ColourGradient (colour (pal::panelTile), 0.0f, 0.0f,
                                             colour (pal::panelTile).darker (0.18f), 0.0f, (float)tileHeight,
                                             false));
    g.fillPath (face);
    g.setColour (colour (pal::panelTileEdge).withAlpha (0.45f));
    g.fillRect (2, 0, 1, tileHeight - 10);
    g.fillRect (tileWidth - 3, 0, 1, tileHeight - 10);
    return image;
}

// The top inset: the body grey, shaded darker towards its top edge.
juce::Image drawTopInset()
{
    auto image = blankImage (insetWidth, tileHeight);
    juce::Graphics g (image);
    g.fillAll (colour (pal::panelInset));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.0f), 0.0f, 16.0f, false));
    g.fillRect (0, 0, insetWidth, 16);
    return image;
}

// The centre inset: the body grey between a dark and a lighter line on each side; the panel shows
// its outer four pixels as a frame round the body fill.
juce::Image drawCenterInset()
{
    auto image = blankImage (insetWidth, tileHeight);
    juce::Graphics g (image);
    g.fillAll (colour (pal::panelInset));
    g.setColour (juce::Colour (0xff141414));
    g.fillRect (0, 0, 2, tileHeight);
    g.fillRect (insetWidth - 2, 0, 2, tileHeight);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (2, 0, 2, tileHeight);
    g.fillRect (insetWidth - 4, 0, 2, tileHeight);
    return image;
}

// The busy overlay: a translucent rounded box with a white outline over a soft shadow. The shadow
// is cut away under the box, so that only 40 % of the box's grey covers what lies behind it.
juce::Image drawBusyBackground()
{
    auto image = blankImage (472, 338);
    juce::Path shape;
    shape.addRoundedRectangle (juce::Rectangle<float> (18.0f, 16.0f, 436.0f, 302.0f), 22.0f);
    {
        juce::Graphics g (image);
        juce::DropShadow (juce::Colours::black.withAlpha (0.55f), 16, {0, 3}).drawForPath (g, shape);
    }
    auto cover = juce::Image (juce::Image::SingleChannel, image.getWidth(), image.getHeight(), true,
                              juce::SoftwareImageType());
    {
        juce::Graphics g (cover);
        g.setColour (juce::Colours::white);
        g.fillPath (shape);
    }
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        juce::Image::BitmapData mask (cover, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const float keep = 1.0f - mask.getPixelColour (x, y).getFloatAlpha();
                const auto c = pixels.getPixelColour (x, y);
                pixels.setPixelColour (x, y, c.withAlpha (c.getFloatAlpha() * keep));
            }
    }
    juce::Graphics g (image);
    g.setColour (colour (pal::busyBody));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.strokePath (shape, juce::PathStrokeType (2.0f));
    return image;
}

// A pill-shaped button: a gentle fall from a lighter top, a darker rim and a faint gloss.
juce::Image drawPill (juce::Colour base)
{
    auto image = blankImage (194, 62);
    juce::Graphics g (image);
    const juce::Rectangle<float> body (2.0f, 2.0f, 190.0f, 58.0f);
    const float radius = body.getHeight() * 0.5f;
    g.setGradientFill (juce::ColourGradient (base.brighter (0.25f), 0.0f, body.getY(), base.darker (0.15f),
                                             0.0f, body.getBottom(), false));
    g.fillRoundedRectangle (body, radius);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRoundedRectangle (body.reduced (6.0f, 4.0f).withHeight (22.0f), 11.0f);
    g.setColour (base.darker (0.6f));
    g.drawRoundedRectangle (body.reduced (1.0f), radius - 1.0f, 2.0f);
    return image;
}
} // namespace

void addPanelArt (Pictures& out)
{
    addTileSlices (out, drawTitleBar(), sx::kitart::panelTitleLeft, sx::kitart::panelTitleMiddle,
                   sx::kitart::panelTitleRight);
    addTileSlices (out, drawBodyTile(), sx::kitart::panelBodyLeft, sx::kitart::panelBodyMiddle,
                   sx::kitart::panelBodyRight);
    addTileSlices (out, drawBottomTile(), sx::kitart::panelBottomLeft, sx::kitart::panelBottomMiddle,
                   sx::kitart::panelBottomRight);
    out.push_back ({sx::kitart::panelTopInset, drawTopInset()});
    out.push_back ({sx::kitart::panelCenterInset, drawCenterInset()});
    out.push_back ({sx::kitart::busyBackground, drawBusyBackground()});
    out.push_back ({sx::kitart::alertButtonBlue, drawPill (colour (pal::alertButtonBlue))});
    out.push_back ({sx::kitart::alertButtonBluePressed, drawPill (colour (pal::alertButtonBluePressed))});
    out.push_back ({sx::kitart::alertButtonGrey, drawPill (colour (pal::alertButtonGrey))});
}
} // namespace kitart
