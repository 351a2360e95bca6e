/*
 * Draws the small pictures of the style browser with vector calls and hands them out through a
 * shared image cache. Each public function forms a text key from its arguments and passes it, with
 * a pixel size and a drawing lambda, to cached(), which runs the lambda only when the cache has
 * nothing under that key. Every argument that changes a picture therefore has to appear in its
 * key, or two variants would share one image. The shapes that several pictures have in common come
 * from heartPath and drawStrip.
 */
#include "panels/PresetArtwork.h"

#include <functional>

namespace presetart
{
namespace
{
juce::Image cached (const juce::String& key, int width, int height,
                    const std::function<void (juce::Graphics&)>& draw)
{
    // The hash of the key alone identifies the picture. Width and height are not part of it, so
    // reusing a key with another size would return the image of the first size.
    const auto hash = static_cast<juce::int64> (key.hashCode64());
    auto image = juce::ImageCache::getFromHashCode (hash);
    if (image.isValid())
        return image;
    // The last argument clears the pixels to transparent, so whatever a draw function leaves
    // untouched stays see-through.
    image = juce::Image (juce::Image::ARGB, width, height, true);
    {
        // The inner scope ends the drawing context before the image goes into the cache and out to
        // the caller.
        juce::Graphics g (image);
        draw (g);
    }
    // The cache may let go of an image that nobody else holds; the next call then simply draws it
    // again.
    juce::ImageCache::addImageToCache (image, hash);
    return image;
}

juce::Colour grey (int v)
{
    return juce::Colour (static_cast<juce::uint8> (v), static_cast<juce::uint8> (v),
                         static_cast<juce::uint8> (v));
}

// Traces a heart inside a square of the given size, from the bottom tip up the left lobe to the
// notch and back down the mirrored right lobe. For size 46 the tip is at (23, 39.1) and the notch
// at (23, 13.8).
juce::Path heartPath (float size)
{
    juce::Path p;
    const float s = size;
    p.startNewSubPath (s * 0.5f, s * 0.85f);
    p.cubicTo (s * 0.1f, s * 0.55f, s * 0.05f, s * 0.3f, s * 0.25f, s * 0.18f);
    p.cubicTo (s * 0.38f, s * 0.12f, s * 0.47f, s * 0.2f, s * 0.5f, s * 0.3f);
    p.cubicTo (s * 0.53f, s * 0.2f, s * 0.62f, s * 0.12f, s * 0.75f, s * 0.18f);
    p.cubicTo (s * 0.95f, s * 0.3f, s * 0.9f, s * 0.55f, s * 0.5f, s * 0.85f);
    p.closeSubPath();
    return p;
}

// Paints in layers: fill, then the side dividers, then the horizontal lines, which cover the ends
// of the dividers.
void drawStrip (juce::Graphics& g, Look look, int w, int h, juce::Colour fill, bool leftDivider,
                bool rightDivider)
{
    g.fillAll (fill);
    const juce::Colour divider = look == Look::host7 ? grey (229) : grey (204);
    if (leftDivider)
    {
        g.setColour (divider);
        g.fillRect (0, 0, 2, h);
    }
    if (rightDivider)
    {
        g.setColour (divider);
        g.fillRect (w - 2, 0, 2, h);
    }
    // Look::appBand matches neither branch and so gets no top line, while the bottom line further
    // down is drawn for each look.
    if (look == Look::plain)
    {
        g.setColour (juce::Colour (195, 197, 198));
        g.fillRect (0, 0, w, 2);
    }
    else if (look == Look::host7)
    {
        g.setColour (juce::Colour (220, 222, 223));
        g.fillRect (0, 0, w, 2);
    }
    {
        g.setColour (grey (179));
        g.fillRect (0, h - 2, w, 2);
    }
}
} // namespace

juce::Image thumbnailShadow()
{
    return cached ("presetart.shadow", 220, 220,
                   [] (juce::Graphics& g)
                   {
                       // The ten nested layers add up from the rim inwards. The outermost pixels
                       // get one layer of 6 percent black, the middle gets all ten, which is 1 -
                       // 0.94^10 or about 46 percent.
                       for (int i = 0; i < 10; ++i)
                       {
                           g.setColour (juce::Colours::black.withAlpha (0.06f));
                           g.fillRoundedRectangle (
                               juce::Rectangle<float> (220.0f, 220.0f).reduced (static_cast<float> (i)),
                               12.0f - static_cast<float> (i));
                       }
                   });
}

juce::Image deleteIcon()
{
    return cached ("presetart.delete", 46, 46,
                   [] (juce::Graphics& g)
                   {
                       g.setColour (grey (110));
                       g.fillEllipse (2.0f, 2.0f, 42.0f, 42.0f);
                       g.setColour (juce::Colours::white);
                       g.drawLine (15.0f, 15.0f, 31.0f, 31.0f, 5.0f);
                       g.drawLine (31.0f, 15.0f, 15.0f, 31.0f, 5.0f);
                   });
}

juce::Image redHeart()
{
    return cached ("presetart.heart.red", 46, 46,
                   [] (juce::Graphics& g)
                   {
                       g.setColour (juce::Colour (224, 36, 48));
                       g.fillPath (heartPath (46.0f));
                   });
}

juce::Image outlineHeart()
{
    return cached ("presetart.heart.outline", 46, 46,
                   [] (juce::Graphics& g)
                   {
                       g.setColour (juce::Colours::white);
                       // The 3 pixel stroke is centred on the path, so it reaches 1.5 pixels
                       // beyond the area that redHeart fills.
                       g.strokePath (heartPath (46.0f), juce::PathStrokeType (3.0f));
                   });
}

juce::Image layerBadge()
{
    return cached ("presetart.badge", 46, 46,
                   [] (juce::Graphics& g)
                   {
                       g.setColour (juce::Colour (40, 110, 220));
                       g.fillRect (4, 4, 26, 26);
                       // Drawn second, so the lighter square covers the darker one where they
                       // overlap, from 16 to 30 on both axes.
                       g.setColour (juce::Colour (90, 160, 240));
                       g.fillRect (16, 16, 26, 26);
                   });
}

juce::Image stripBackground (Look look)
{
    return cached ("presetart.strip" + juce::String (static_cast<int> (look)), 214, 56,
                   [look] (juce::Graphics& g) {
                       drawStrip (g, look, 214, 56, look == Look::host7 ? juce::Colours::white : grey (230),
                                  false, false);
                   });
}

// The key joins the look's number with a letter per flag: host7, selected and last give
// "presetart.tab2sl". Each tab draws its left divider and only the last one a right divider, so
// neighbours in a row share a single line.
juce::Image effectTab (Look look, bool selected, bool last)
{
    return cached (
        "presetart.tab" + juce::String (static_cast<int> (look)) + (selected ? "s" : "n") + (last ? "l" : ""),
        214, 56,
        [look, selected, last] (juce::Graphics& g)
        {
            const juce::Colour fill = selected ? juce::Colour (81, 196, 212)
                                               : (look == Look::host7 ? juce::Colours::white : grey (230));
            drawStrip (g, look, 214, 56, fill, true, last);
        });
}

juce::Image appTab (bool selected, bool last)
{
    return cached (juce::String ("presetart.app") + (selected ? "s" : "n") + (last ? "l" : ""), 202, 60,
                   [selected, last] (juce::Graphics& g)
                   {
                       g.fillAll (selected ? grey (223) : grey (47));
                       if (last)
                       {
                           g.setColour (grey (120));
                           g.fillRect (200, 0, 2, 60);
                       }
                   });
}

juce::Image chevron (bool up, bool white)
{
    return cached (juce::String ("presetart.chevron") + (up ? "u" : "d") + (white ? "w" : "g"), 82, 60,
                   [up, white] (juce::Graphics& g)
                   {
                       juce::Path p;
                       // y grows downwards, so the upward chevron has its ends at 40 and its tip
                       // at 22.
                       const float top = up ? 40.0f : 22.0f, bottom = up ? 22.0f : 40.0f;
                       p.startNewSubPath (26.0f, top);
                       p.lineTo (41.0f, bottom);
                       p.lineTo (56.0f, top);
                       g.setColour (white ? juce::Colours::white : grey (120));
                       g.strokePath (p, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved,
                                                              juce::PathStrokeType::rounded));
                   });
}

juce::Image discButton (Symbol symbol, bool light)
{
    return cached ("presetart.disc" + juce::String (static_cast<int> (symbol)) + (light ? "l" : "d"), 88, 88,
                   [symbol, light] (juce::Graphics& g)
                   {
                       g.setColour (light ? grey (225) : grey (45));
                       g.fillEllipse (6.0f, 6.0f, 76.0f, 76.0f);
                       g.setColour (light ? grey (45) : juce::Colours::white);
                       if (symbol != Symbol::die)
                       {
                           // The horizontal bar is centred on the disc's middle at 44 and serves
                           // both plus and minus; plus adds the upright bar. Only the die goes on
                           // to the rounded square and its three diagonal dots.
                           g.fillRect (26, 41, 36, 6);
                           if (symbol == Symbol::plus)
                               g.fillRect (41, 26, 6, 36);
                           return;
                       }
                       g.drawRoundedRectangle (24.0f, 24.0f, 40.0f, 40.0f, 6.0f, 4.0f);
                       for (auto [x, y] : {std::pair{34.0f, 34.0f}, {54.0f, 54.0f}, {44.0f, 44.0f}})
                           g.fillEllipse (x - 4.0f, y - 4.0f, 8.0f, 8.0f);
                   });
}

juce::Image scrollArrow (bool left, bool pressed)
{
    return cached (juce::String ("presetart.arrow") + (left ? "l" : "r") + (pressed ? "p" : ""), 60, 60,
                   [left, pressed] (juce::Graphics& g)
                   {
                       juce::Path p;
                       if (left)
                           p.addTriangle (40.0f, 12.0f, 40.0f, 48.0f, 16.0f, 30.0f);
                       else
                           p.addTriangle (20.0f, 12.0f, 20.0f, 48.0f, 44.0f, 30.0f);
                       g.setColour (pressed ? juce::Colour (96, 99, 102) : juce::Colour (79, 195, 212));
                       g.fillPath (p);
                   });
}
} // namespace presetart
