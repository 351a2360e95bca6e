/*
 * Draws the layer panel's bitmaps with JUCE graphics calls and hands them out by enum value. A
 * request goes to picture(), which looks in a static map and, the first time a value is asked for,
 * lets make() choose the drawing routine, size and state. The routines share one accent colour for
 * selected rows and pressed buttons.
 */
#include "panels/LayerArtwork.h"

#include <map>

namespace sx::layerart
{
namespace
{
const juce::Colour cyan (142, 210, 219);

// The final true clears the pixels to transparent; without it the parts a routine leaves unpainted
// would hold undefined contents.
juce::Image blank (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}

// Drawn at half size, the line of 2 along the bottom and the selected row's left stripe of 6 come
// out 1 and 3 pixels thick. For h = 82 the line covers y 80 and 81.
juce::Image rowBackground (int w, int h, bool selected)
{
    auto image = blank (w, h);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (selected ? juce::Colour (96, 112, 116) : juce::Colour (88, 88, 88), 0.0f,
                                             0.0f, selected ? juce::Colour (70, 86, 90) : juce::Colour (72, 72, 72),
                                             0.0f, static_cast<float> (h), false));
    g.fillAll();
    g.setColour (selected ? cyan : juce::Colour (60, 60, 60));
    g.fillRect (0, h - 2, w, 2);
    if (selected)
        g.fillRect (0, 0, 6, h);
    return image;
}

// State 0 gives box and eye, 1 the empty box, 2 box and eye at 40 % opacity. The colour is set
// before the box is drawn, so both parts fade together.
juce::Image check (int state)
{
    auto image = blank (40, 40);
    juce::Graphics g (image);
    g.setColour (juce::Colour (230, 230, 230).withAlpha (state == 2 ? 0.4f : 1.0f));
    g.drawRoundedRectangle (4.0f, 4.0f, 32.0f, 32.0f, 5.0f, 3.0f);
    if (state != 1)
    {
        juce::Path eye;
        eye.addEllipse (10.0f, 14.0f, 20.0f, 12.0f);
        g.strokePath (eye, juce::PathStrokeType (2.5f));
        g.fillEllipse (16.0f, 16.0f, 8.0f, 8.0f);
    }
    return image;
}

// Glyphs are placed from the centre, so one drawing serves several button sizes: in a 70 x 88
// button the plus spans x 21 to 49 and y 30 to 58. down changes only the colour, and a glyph
// number outside 0 to 4 draws the die.
juce::Image glyphButton (int w, int h, bool down, int glyph)
{
    auto image = blank (w, h);
    juce::Graphics g (image);
    const float cx = static_cast<float> (w) / 2.0f, cy = static_cast<float> (h) / 2.0f;
    g.setColour (down ? cyan : juce::Colours::white);
    switch (glyph)
    {
        case 0: // plus
            g.fillRect (cx - 14.0f, cy - 3.0f, 28.0f, 6.0f);
            g.fillRect (cx - 3.0f, cy - 14.0f, 6.0f, 28.0f);
            break;
        case 1: // minus
            g.fillRect (cx - 14.0f, cy - 3.0f, 28.0f, 6.0f);
            break;
        case 2: // two sheets
            g.drawRect (cx - 14.0f, cy - 10.0f, 20.0f, 24.0f, 3.0f);
            g.drawRect (cx - 6.0f, cy - 16.0f, 20.0f, 24.0f, 3.0f);
            break;
        case 3: // picture frame
            g.drawRect (cx - 16.0f, cy - 12.0f, 32.0f, 24.0f, 3.0f);
            g.fillEllipse (cx - 10.0f, cy - 7.0f, 7.0f, 7.0f);
            break;
        case 4: // four-way arrow
            g.fillRect (cx - 16.0f, cy - 2.0f, 32.0f, 4.0f);
            g.fillRect (cx - 2.0f, cy - 16.0f, 4.0f, 32.0f);
            break;
        default: // die
        {
            g.drawRoundedRectangle (cx - 28.0f, cy - 28.0f, 56.0f, 56.0f, 10.0f, 4.0f);
            // One pip in the middle and four at 14 from it on both axes; subtracting 5, half the
            // diameter, turns a pip's centre into its corner.
            for (auto p : {juce::Point<float> (-14, -14), {14, 14}, {0, 0}, {14, -14}, {-14, 14}})
                g.fillEllipse (cx + p.x - 5.0f, cy + p.y - 5.0f, 10.0f, 10.0f);
            break;
        }
    }
    return image;
}

juce::Image make (Picture which)
{
    switch (which)
    {
        case Picture::rowBackground: return rowBackground (512, 82, false);
        case Picture::rowBackgroundSelected: return rowBackground (512, 82, true);
        case Picture::compositeBackground: return rowBackground (512, 122, false);
        case Picture::compositeBackgroundSelected: return rowBackground (512, 122, true);
        case Picture::subRowBackground: return rowBackground (508, 52, false);
        case Picture::subRowBackgroundSelected: return rowBackground (508, 52, true);
        case Picture::nameBackground:
        {
            auto image = blank (184, 36);
            juce::Graphics g (image);
            g.setColour (juce::Colour (50, 50, 50));
            g.fillRoundedRectangle (0.0f, 0.0f, 184.0f, 36.0f, 8.0f);
            return image;
        }
        case Picture::checkVisible: return check (0);
        case Picture::checkHidden: return check (1);
        case Picture::checkParentHidden: return check (2);
        case Picture::pinned:
        {
            auto image = blank (40, 40);
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.fillEllipse (10.0f, 4.0f, 20.0f, 20.0f);
            // The stem starts at y 22, inside the head that ends at 24, so no gap shows between
            // them.
            g.fillRect (18.0f, 22.0f, 4.0f, 14.0f);
            return image;
        }
        case Picture::sourceButton: return glyphButton (48, 48, false, 3);
        case Picture::sourceButtonDown: return glyphButton (48, 48, true, 3);
        case Picture::addButton: return glyphButton (70, 88, false, 0);
        case Picture::addButtonDown: return glyphButton (70, 88, true, 0);
        case Picture::removeButton: return glyphButton (70, 88, false, 1);
        case Picture::removeButtonDown: return glyphButton (70, 88, true, 1);
        case Picture::duplicateButton: return glyphButton (70, 88, false, 2);
        case Picture::duplicateButtonDown: return glyphButton (70, 88, true, 2);
        case Picture::dragShadow:
        {
            auto image = blank (82, 16);
            juce::Graphics g (image);
            // The fade runs only from top to bottom, so the picture can be stretched to a row's
            // width without distortion.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, 0.0f,
                                                     juce::Colours::transparentBlack, 0.0f, 16.0f, false));
            g.fillAll();
            return image;
        }
        case Picture::placementTool: return glyphButton (48, 48, false, 4);
        case Picture::placementToolDown: return glyphButton (48, 48, true, 4);
        case Picture::splitterBar:
        {
            auto image = blank (100, 16);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (60, 60, 60));
            return image;
        }
        case Picture::splitterGrip:
        {
            auto image = blank (12, 12);
            juce::Graphics g (image);
            g.setColour (juce::Colour (150, 150, 150));
            g.fillRect (0, 3, 12, 2);
            g.fillRect (0, 7, 12, 2);
            return image;
        }
        case Picture::die: return glyphButton (88, 88, false, 5);
        case Picture::dieOver: return glyphButton (88, 88, false, 5).rescaled (88, 88);
        case Picture::dieDown: return glyphButton (88, 88, true, 5);
    }
    // Reached only by a value outside the enumerators, as those return above; the caller still
    // gets a valid, transparent image.
    return blank (1, 1);
}
} // namespace

const juce::Image& picture (Picture which)
{
    // A std::map keeps its nodes in place when others are added, so a reference returned earlier
    // outlives later requests. A container that moves its elements would break callers that hold
    // one.
    static std::map<Picture, juce::Image> pictures;
    auto it = pictures.find (which);
    if (it == pictures.end())
        it = pictures.emplace (which, make (which)).first;
    return it->second;
}
} // namespace sx::layerart
