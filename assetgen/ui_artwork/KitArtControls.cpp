/*
 * Draws the pictures of the pop-over, segment, scroll, tab, tool, image well and button controls
 * and appends them to the caller's list. Each draw helper creates its own image at a fixed pixel
 * size, paints it back to front and returns it, keeping nothing between calls. addControlArt pairs
 * those images with the names from ui/KitArtwork.h, and looks that swap with each other come from
 * one helper called with other colours, so their outlines match exactly. The entries leave the
 * jpeg flag at its default, so these pictures are stored as PNG.
 */
#include "KitArt.h"

#include "ui/KitArtwork.h"
#include "ui/looks/SxKitPalette.h"

namespace kitart
{
namespace pal = sx::palette;

namespace
{
// Colours of the controls' pictures that only the pictures use.
constexpr uint32_t tabTurquoise = 0xff4fc3d4; // 79, 195, 212: tab icons and scroll arrows
constexpr uint32_t arrowGrey = 0xff606366;    // 96, 99, 102: scroll arrows under the mouse
constexpr uint32_t tabIconGrey = 0xffa8adb0;  // 168, 173, 176
constexpr uint32_t wellFace = 0xff2e2e2e;     // the empty well
constexpr uint32_t wellText = 0xff8c8c8c;
constexpr uint32_t closeDisc = 0xff6e6e6e;

// The number of greys sets the height: each value fills one full-width row, from the top down, so
// {45, 33, 22, 18} at width 224 gives a 224 by 4 picture.
juce::Image filledGreyRows (int width, std::initializer_list<int> greys)
{
    auto image = blankImage (width, static_cast<int> (greys.size()));
    int y = 0;
    for (const int grey : greys)
        image.clear ({0, y++, width, 1},
                     juce::Colour::fromRGB ((juce::uint8)grey, (juce::uint8)grey, (juce::uint8)grey));
    return image;
}

// A segment bar of `width` pixels drawn at double resolution: a 2-pixel turquoise outline (1 on
// screen) whose rounded ends turn through a radius of 8 pixels to the middle of the line; filled
// for the selected look.
juce::Image drawSegmentShape (int width, int height, bool roundedLeft, bool roundedRight, bool divider,
                              bool selected)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const auto turquoise = colour (pal::buttonTurquoise);
    // The shape runs past the square ends so that only the rounded ends show corners.
    const float left = roundedLeft ? 1.0f : -20.0f;
    // At width 12 a square right end lies at x = 32 and a square left end at -20. The 8-pixel
    // corners there fall wholly outside the image, which leaves straight lines running to its edge
    // so that neighbouring slices join without a notch.
    const float right = roundedRight ? (float)width - 1.0f : (float)width + 20.0f;
    juce::Path shape;
    // The path runs 1 pixel inside the top and bottom because the 2-pixel stroke is centred on it:
    // the line covers rows 0 and 1 and the last two rows. On the edge itself, half of the line
    // would be cut off.
    shape.addRoundedRectangle (left, 1.0f, right - left, (float)height - 2.0f, 8.0f);
    g.setColour (turquoise);
    if (selected)
        g.fillPath (shape);
    // The stroke is drawn in the selected look too, so the filled shape has the same outer size as
    // the outlined one.
    g.strokePath (shape, juce::PathStrokeType (2.0f));
    // The divider takes the slice's last two columns over the full height, in the colour set for
    // the outline.
    if (divider)
        g.fillRect (width - 2, 0, 2, height);
    return image;
}

// Two heights, two states and five pieces give 20 pictures. The name is built from the same piece,
// state and height that the drawing uses, so a new height or piece has to be accepted by
// segmentSlice as well.
void addSegmentSlices (Pictures& out)
{
    using sx::kitart::segmentSlice;
    for (const int height : {44, 54})
    {
        for (const bool selected : {false, true})
        {
            const auto add = [&] (const char* piece, bool roundedLeft, bool roundedRight, bool divider)
            {
                out.push_back ({segmentSlice (piece, selected, height).toStdString(),
                                drawSegmentShape (12, height, roundedLeft, roundedRight, divider, selected)});
            };
            add ("rounded-left", true, false, false);
            add ("border", false, false, false);
            add ("divider", false, false, true);
            add ("rounded-right", false, true, false);
            // The same flags as for "border", so both names hold equal pixels: only the top and
            // bottom lines, or a solid fill when selected.
            add ("middle", false, false, false);
        }
    }
}

// The two directions mirror each other about x = 30, the middle of the 60-pixel square: the tip at
// 19 becomes 41 and the base at 41 becomes 19.
juce::Image drawArrow (bool pointsLeft, uint32_t argb)
{
    auto image = blankImage (60, 60);
    juce::Graphics g (image);
    juce::Path triangle;
    if (pointsLeft)
        triangle.addTriangle (19.0f, 30.0f, 41.0f, 14.0f, 41.0f, 46.0f);
    else
        triangle.addTriangle (41.0f, 30.0f, 19.0f, 14.0f, 19.0f, 46.0f);
    g.setColour (colour (argb));
    g.fillPath (triangle);
    return image;
}

// A vertical grey gradient from 70 just below the top to 42 near the bottom.
juce::Image drawScrollBackground()
{
    auto image = blankImage (216, 48);
    juce::Graphics g (image);
    // A gradient keeps its end colours beyond its end points, so the rows above y = 2 stay at 70
    // and those below y = 46 stay at 42. Both points have x = 0, which makes it run straight down.
    g.setGradientFill (juce::ColourGradient (juce::Colour::greyLevel (70.0f / 255.0f), 0.0f, 2.0f,
                                             juce::Colour::greyLevel (42.0f / 255.0f), 0.0f, 46.0f, false));
    g.fillAll();
    return image;
}

juce::Image drawHouse (uint32_t argb)
{
    auto image = blankImage (48, 48);
    juce::Graphics g (image);
    // Roof, walls with floor, and door are three open lines in one path, stroked together. The
    // walls start at y = 19, where the roof line passes x = 12 and x = 36 at about 18.6, so the
    // roof's stroke hides their ends. The door needs no bottom line because it stands on the floor
    // at y = 40.
    juce::Path house;
    house.startNewSubPath (7.0f, 23.0f);
    house.lineTo (24.0f, 8.0f);
    house.lineTo (41.0f, 23.0f);
    house.startNewSubPath (12.0f, 19.0f);
    house.lineTo (12.0f, 40.0f);
    house.lineTo (36.0f, 40.0f);
    house.lineTo (36.0f, 19.0f);
    house.startNewSubPath (20.5f, 40.0f);
    house.lineTo (20.5f, 29.0f);
    house.lineTo (27.5f, 29.0f);
    house.lineTo (27.5f, 40.0f);
    g.setColour (colour (argb));
    g.strokePath (house,
                  juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    return image;
}

// A rounded rectangle, white at 40 % opacity with a soft dark rim.
juce::Image drawTitleBubble()
{
    auto image = blankImage (190, 104);
    juce::Graphics g (image);
    const juce::Rectangle<float> body (6.0f, 6.0f, 178.0f, 92.0f);
    // The rim is built from six stacked layers of 5 % black, the largest first. Only one layer
    // reaches the outermost pixel, while next to the body all six add up to about 26 %. The
    // largest layer, the body grown by 6, fills the 190 by 104 image exactly, so a wider rim needs
    // a larger margin around the body. The corner radius grows along with each layer to keep the
    // curves concentric.
    for (int i = 6; i >= 1; --i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.05f));
        g.fillRoundedRectangle (body.expanded ((float)i), 20.0f + (float)i);
    }
    g.setColour (juce::Colours::white.withAlpha (0.4f));
    g.fillRoundedRectangle (body, 20.0f);
    return image;
}

juce::Image drawToolSeparator()
{
    auto image = blankImage (4, 40);
    // Two dark columns beside two lighter ones read as a groove; each is one pixel wide on screen.
    image.clear ({0, 0, 2, 40}, juce::Colour::greyLevel (0.12f));
    image.clear ({2, 0, 2, 40}, juce::Colour::greyLevel (0.36f));
    return image;
}

juce::Image drawEmptyWell()
{
    auto image = blankImage (116, 116);
    juce::Graphics g (image);
    g.setColour (colour (wellFace));
    g.fillRoundedRectangle (2.0f, 2.0f, 112.0f, 112.0f, 8.0f);
    g.setColour (colour (wellText).withAlpha (0.6f));
    const float dashes[] = {6.0f, 4.0f};
    juce::Path edge;
    edge.addRoundedRectangle (8.0f, 8.0f, 100.0f, 100.0f, 6.0f);
    juce::Path dashed;
    // createDashedStroke turns the edge into the outline of its dashes, 6 pixels drawn and 4 left
    // out. The result is therefore filled and not stroked again. The last argument is the number
    // of entries in dashes and has to stay even, as they are pairs of dash and gap.
    juce::PathStrokeType (2.0f).createDashedStroke (dashed, edge, dashes, 2);
    g.fillPath (dashed);
    g.setColour (colour (wellText));
    g.setFont (juce::Font (19.0f, juce::Font::bold));
    g.drawFittedText ("Drag\nFile\nHere", juce::Rectangle<int> (12, 18, 92, 80), juce::Justification::centred,
                      3);
    return image;
}

juce::Image drawCloseButton()
{
    auto image = blankImage (46, 46);
    juce::Graphics g (image);
    // The shadow is 2 pixels wider than the disc and its centre lies 2 pixels lower, so it shows
    // mainly below. It must be painted before the disc, which covers the rest of it.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (2.0f, 3.0f, 42.0f, 42.0f);
    g.setColour (colour (closeDisc));
    g.fillEllipse (3.0f, 2.0f, 40.0f, 40.0f);
    // The cross is centred on (23, 22), the centre of the disc and not of the image.
    juce::Path cross;
    cross.startNewSubPath (15.0f, 14.0f);
    cross.lineTo (31.0f, 30.0f);
    cross.startNewSubPath (31.0f, 14.0f);
    cross.lineTo (15.0f, 30.0f);
    g.setColour (juce::Colours::white);
    g.strokePath (cross,
                  juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// A glossy rounded shape: its top half in one colour, its bottom half in another, a faint light
// line along the top and a dark outline.
juce::Image drawGlossy (int width, int height, juce::Colour top, juce::Colour bottom, float corner)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const juce::Rectangle<float> body (1.0f, 1.0f, (float)width - 2.0f, (float)height - 2.0f);
    juce::ColourGradient fill (top.brighter (0.08f), 0.0f, body.getY(), bottom, 0.0f, body.getBottom(),
                               false);
    // Two stops only 1 % apart make the sharp break of the gloss. At height 62 the body is 60
    // pixels high, so the colour changes from top to bottom within 0.6 pixels around y = 31.
    fill.addColour (0.5, top);
    fill.addColour (0.51, bottom.brighter (0.1f));
    g.setGradientFill (fill);
    g.fillRoundedRectangle (body, corner);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    // The light line is shortened by the corner radius at both ends to stay on the straight part
    // of the top edge: with width 194 and corner 28 it runs from x = 28 to 164.
    g.fillRect (juce::Rectangle<float> (corner, 3.0f, body.getWidth() - 2.0f * corner, 1.5f));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (body.reduced (0.5f), corner, 1.5f);
    return image;
}

} // namespace

void addControlArt (Pictures& out)
{
    // Pop-over rows: the hover band and the line under each row.
    {
        auto hover = blankImage (516, 72);
        juce::Graphics g (hover);
        g.setColour (colour (pal::buttonTurquoise).withAlpha (0.35f));
        g.fillRoundedRectangle (6.0f, 4.0f, 504.0f, 64.0f, 10.0f);
        out.push_back ({sx::kitart::popoverHover, hover});
        // One dark row above one faint light row looks like an engraved line. clear() writes the
        // half-transparent colours into the pixels as they are, so the row behind shows through
        // when the picture is drawn.
        auto separator = blankImage (294, 2);
        separator.clear ({0, 0, 294, 1}, juce::Colours::black.withAlpha (0.5f));
        separator.clear ({0, 1, 294, 1}, juce::Colours::white.withAlpha (0.15f));
        out.push_back ({sx::kitart::popoverSeparator, separator});
    }

    addSegmentSlices (out);
    out.push_back ({sx::kitart::segmentScrollTopLine, filledGreyRows (224, {45, 33, 22, 18})});
    out.push_back ({sx::kitart::segmentScrollBottomLine, filledGreyRows (224, {15, 14, 25, 31})});
    out.push_back ({sx::kitart::segmentScrollBackground, drawScrollBackground()});
    out.push_back ({sx::kitart::segmentArrowLeft, drawArrow (true, tabTurquoise)});
    out.push_back ({sx::kitart::segmentArrowLeftOver, drawArrow (true, arrowGrey)});
    out.push_back ({sx::kitart::segmentArrowRight, drawArrow (false, tabTurquoise)});
    out.push_back ({sx::kitart::segmentArrowRightOver, drawArrow (false, arrowGrey)});

    out.push_back ({sx::kitart::tabHome, drawHouse (tabIconGrey)});
    out.push_back ({sx::kitart::tabHomeSelected, drawHouse (tabTurquoise)});
    out.push_back ({sx::kitart::tabTitleBubble, drawTitleBubble()});
    out.push_back ({sx::kitart::toolSeparator, drawToolSeparator()});

    out.push_back ({sx::kitart::imageWellEmpty, drawEmptyWell()});
    out.push_back ({sx::kitart::imageWellClose, drawCloseButton()});

    // The normal and pressed pictures share size and corner and differ only in the two colours, so
    // the button does not shift when one replaces the other.
    out.push_back ({sx::kitart::colourDone,
                    drawGlossy (194, 62, juce::Colour (111, 149, 182), juce::Colour (49, 97, 156), 28.0f)});
    out.push_back ({sx::kitart::colourDonePressed,
                    drawGlossy (194, 62, juce::Colour (150, 203, 244), juce::Colour (52, 128, 211), 28.0f)});
    out.push_back ({sx::kitart::rebuildBar, drawGlossy (386, 62, juce::Colour::greyLevel (55.0f / 255.0f),
                                                        juce::Colour::greyLevel (24.0f / 255.0f), 14.0f)});
    out.push_back (
        {sx::kitart::rebuildBarPressed, drawGlossy (386, 62, juce::Colour::greyLevel (84.0f / 255.0f),
                                                    juce::Colour::greyLevel (60.0f / 255.0f), 14.0f)});
}
} // namespace kitart
