// The chalkboard effect's panel artwork (its page tab, separator and tool-strip buttons), its
// objects' edit controls (button bar, rotate and flip buttons, the text bubble's segment icons)
// and the image list's pictures. Drawn at double size; each button has a pressed twin "-down".
#include "KitArt.h"
#include "ui/looks/SxKitPalette.h"

#include <functional>

namespace kitart
{
namespace
{
// The icon colours of the two button states. The grey also draws the text lines and the closed
// list's grid, and the turquoise the list's badge and selection frame.
const juce::Colour iconGrey (0xffd8dcdf);
const juce::Colour turquoise (0xff4fc3d4);
using Icon = std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>;

// A dark rounded button with an icon in the middle; pressed: lighter body, turquoise icon.
juce::Image drawButton (int width, int height, bool pressed, const Icon& icon)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const juce::Rectangle<float> body (2.0f, 2.0f, static_cast<float> (width) - 4.0f, static_cast<float> (height) - 4.0f);
    const juce::Colour top = pressed ? juce::Colour (92, 96, 100) : juce::Colour (70, 73, 76);
    const juce::Colour bottom = pressed ? juce::Colour (60, 63, 66) : juce::Colour (38, 40, 42);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, body.getY(), bottom, 0.0f, body.getBottom(), false));
    g.fillRoundedRectangle (body, 10.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // Moving the outline in by half its 1.5-pixel thickness keeps its outer edge on the body's
    // edge.
    g.drawRoundedRectangle (body.reduced (0.75f), 10.0f, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // The light line starts at x = 12, the body's left edge plus its corner radius of 10, and ends
    // 10 before the right edge, so it stays off the round corners. At width 100 it runs from 12 to
    // 88.
    g.fillRect (juce::Rectangle<float> (12.0f, 5.0f, body.getWidth() - 20.0f, 1.5f));
    // Icons get a centred square of 70 % of the body's shorter side. A 100 by 54 button has a 96
    // by 50 body and so a 35-pixel square; the 62 by 54 one gets the same, which keeps the icons
    // of one strip equally large. Several icons use the width for vertical measures too and rely
    // on the box being square.
    const float side = std::min (body.getWidth(), body.getHeight()) * 0.7f;
    icon (g, body.withSizeKeepingCentre (side, side), pressed ? turquoise : iconGrey);
    return image;
}

// Both looks are drawn by the same icon function at the same size, so only the shades of the body
// and the icon's main colour change when the button is pressed.
void addButton (Pictures& out, const std::string& name, int width, int height, const Icon& icon)
{
    out.push_back ({name, drawButton (width, height, false, icon)});
    out.push_back ({name + "-down", drawButton (width, height, true, icon)});
}

void plus (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    // The plus sits in the icon box's top right corner, in a square of 36 % of the width, 12.6
    // pixels for a 35-pixel box. The icons that use it call it last, so it lies on top, and trim
    // their own shape on the right and at the top to make room.
    const auto spot = juce::Rectangle<float> (r.getRight() - r.getWidth() * 0.36f, r.getY(), r.getWidth() * 0.36f,
                                              r.getWidth() * 0.36f);
    g.setColour (c);
    g.fillRect (spot.withSizeKeepingCentre (spot.getWidth(), 3.0f));
    g.fillRect (spot.withSizeKeepingCentre (3.0f, spot.getHeight()));
}

void picture (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    // With a 35-pixel box the frame becomes 22.4 pixels square, from 2.8 to 25.2 across and from
    // 9.8 to 32.2 down, which overlaps the plus's square only at one corner.
    const auto frame = r.reduced (r.getWidth() * 0.08f).withTrimmedRight (r.getWidth() * 0.2f).withTrimmedTop (r.getHeight() * 0.2f);
    g.setColour (c);
    g.drawRect (frame, 2.5f);
    // Two peaks, at 40 % and 75 % of the frame's width, with a dip between them. The 3-pixel inset
    // at the bottom keeps the hills within the frame's 2.5-pixel line.
    juce::Path hills;
    hills.startNewSubPath (frame.getX() + 3.0f, frame.getBottom() - 3.0f);
    hills.lineTo (frame.getX() + frame.getWidth() * 0.4f, frame.getY() + frame.getHeight() * 0.4f);
    hills.lineTo (frame.getX() + frame.getWidth() * 0.6f, frame.getY() + frame.getHeight() * 0.65f);
    hills.lineTo (frame.getX() + frame.getWidth() * 0.75f, frame.getY() + frame.getHeight() * 0.5f);
    hills.lineTo (frame.getRight() - 3.0f, frame.getBottom() - 3.0f);
    hills.closeSubPath();
    g.fillPath (hills);
    plus (g, r, c);
}

void star (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    juce::Path p;
    const auto body = r.withTrimmedRight (r.getWidth() * 0.2f).withTrimmedTop (r.getHeight() * 0.15f);
    // The inner and outer radii are 20 % and 48 % of the trimmed width: 5.6 and 13.4 pixels for a
    // 35-pixel box.
    p.addStar (body.getCentre(), 5, body.getWidth() * 0.2f, body.getWidth() * 0.48f);
    g.setColour (c);
    g.fillPath (p);
    plus (g, r, c);
}

void bubble (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    const auto body = r.withTrimmedRight (r.getWidth() * 0.2f).withTrimmedTop (r.getHeight() * 0.2f);
    juce::Path p;
    p.addRoundedRectangle (body.withTrimmedBottom (body.getHeight() * 0.25f), 5.0f);
    // The tail starts 26 % above the bottom while the bubble's rounded part ends at 25 %. This
    // small overlap avoids a gap between the two shapes.
    p.addTriangle (body.getX() + body.getWidth() * 0.2f, body.getBottom() - body.getHeight() * 0.26f,
                   body.getX() + body.getWidth() * 0.45f, body.getBottom() - body.getHeight() * 0.26f,
                   body.getX() + body.getWidth() * 0.15f, body.getBottom());
    g.setColour (c);
    g.fillPath (p);
    // The letter has a fixed dark grey, close to the button's body, and so looks cut out of the
    // bubble in both states. It has to follow the fill, which would otherwise cover it.
    g.setColour (juce::Colour (50, 52, 55));
    g.setFont (juce::Font (body.getHeight() * 0.55f, juce::Font::bold));
    g.drawText ("T", body.withTrimmedBottom (body.getHeight() * 0.25f), juce::Justification::centred, false);
    plus (g, r, c);
}

void circularArrow (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, bool clockwise)
{
    const auto centre = r.getCentre();
    const float radius = r.getWidth() * 0.34f;
    juce::Path arc;
    // Angles count clockwise from the top, so negative ones run the other way round. Negating both
    // ends mirrors the arc, which covers 4.7 radians, about 269 degrees, and leaves a gap at the
    // top.
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, clockwise ? 0.5f : -0.5f,
                       clockwise ? 5.2f : -5.2f, true);
    g.setColour (c);
    g.strokePath (arc, juce::PathStrokeType (3.5f));
    const float end = clockwise ? 5.2f : -5.2f;
    // Sine for x and minus cosine for y match the arc's way of counting angles, so the point is
    // exactly where the arc ends. In the reset buttons' 35-pixel box the radius is 11.9, and the
    // end at -5.2 lies 10.5 to the right of the centre and 5.6 above it. A change to the arc's end
    // angle has to be made here too.
    const juce::Point<float> tip (centre.x + radius * std::sin (end), centre.y - radius * std::cos (end));
    juce::Path head;
    head.addTriangle (tip.x - 6.0f, tip.y - 6.0f, tip.x + 6.0f, tip.y - 6.0f, tip.x, tip.y + 6.0f);
    g.fillPath (head, juce::AffineTransform::rotation (end + (clockwise ? 1.2f : -1.2f), tip.x, tip.y));
}

void resetPlacements (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    circularArrow (g, r, c, false);
    g.setColour (c);
    // The square in the middle stands for the placed objects, as the dot in resetPaint does for
    // the paint. Its corners reach 0.21 of the box's width from the centre and stay clear of the
    // arc at 0.34.
    g.drawRect (r.withSizeKeepingCentre (r.getWidth() * 0.3f, r.getHeight() * 0.3f), 2.0f);
}

void resetPaint (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    circularArrow (g, r, c, false);
    g.setColour (c);
    g.fillEllipse (r.withSizeKeepingCentre (r.getWidth() * 0.22f, r.getHeight() * 0.22f));
}

void checkerboard (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    const auto box = r.reduced (r.getWidth() * 0.1f);
    // One cell size serves both directions because the box is square: 28 pixels, and so cells of
    // 7, in the 62 by 54 button.
    const float cell = box.getWidth() / 4.0f;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Only the squares with an even sum take the state's colour; the others keep a fixed
            // grey, so the pattern stays visible when pressed.
            g.setColour ((x + y) % 2 == 0 ? c : juce::Colour (110, 114, 118));
            g.fillRect (box.getX() + cell * static_cast<float> (x), box.getY() + cell * static_cast<float> (y), cell, cell);
        }
    g.setColour (juce::Colour (230, 60, 60));
    // The red stroke comes after the squares, from the bottom left to the top right corner, and
    // looks the same in both states.
    g.drawLine (box.getX(), box.getBottom(), box.getRight(), box.getY(), 3.0f);
}

void arrowCursor (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    juce::Path p;
    const float x = r.getX() + r.getWidth() * 0.3f, y = r.getY();
    // The outline starts at the pointer's tip, goes down the straight left edge, around the
    // slanted tail and back along the right-hand barb. closeSubPath draws the long slanted edge
    // back to the tip.
    p.startNewSubPath (x, y);
    p.lineTo (x, y + r.getHeight() * 0.85f);
    p.lineTo (x + r.getWidth() * 0.2f, y + r.getHeight() * 0.65f);
    p.lineTo (x + r.getWidth() * 0.35f, y + r.getHeight());
    p.lineTo (x + r.getWidth() * 0.45f, y + r.getHeight() * 0.95f);
    p.lineTo (x + r.getWidth() * 0.3f, y + r.getHeight() * 0.6f);
    p.lineTo (x + r.getWidth() * 0.6f, y + r.getHeight() * 0.6f);
    p.closeSubPath();
    g.setColour (c);
    g.fillPath (p);
}

void brush (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    g.setColour (c);
    // Handle and tip are laid out upright, one below the other, and share one rotation about the
    // box's centre, about 40 degrees clockwise. With separate transforms they could come apart.
    const auto t = juce::AffineTransform::rotation (0.7f, r.getCentreX(), r.getCentreY());
    juce::Path handle, tip;
    handle.addRoundedRectangle (r.getCentreX() - 3.0f, r.getY(), 6.0f, r.getHeight() * 0.55f, 2.0f);
    tip.addEllipse (r.getCentreX() - 6.0f, r.getY() + r.getHeight() * 0.55f, 12.0f, r.getHeight() * 0.42f);
    g.fillPath (handle, t);
    g.fillPath (tip, t);
}

void eraser (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    const auto t = juce::AffineTransform::rotation (-0.6f, r.getCentreX(), r.getCentreY());
    juce::Path body, end;
    body.addRoundedRectangle (r.withSizeKeepingCentre (r.getWidth() * 0.45f, r.getHeight() * 0.9f), 3.0f);
    // The filled end is the same rectangle as the body with 0.6 of the box's height cut from its
    // 0.9, so the lower third remains: 10.5 of 31.5 pixels in a 35-pixel box. It leans the
    // opposite way to the brush.
    end.addRoundedRectangle (r.withSizeKeepingCentre (r.getWidth() * 0.45f, r.getHeight() * 0.9f).withTrimmedTop (r.getHeight() * 0.6f), 3.0f);
    g.setColour (c);
    g.strokePath (body, juce::PathStrokeType (2.5f), t);
    g.fillPath (end, t);
}

void board (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    // Taking more from the top and bottom than from the sides turns the square box into a
    // landscape board, about 27.7 by 21.6 pixels in the 48-pixel tab. The two strokes on it rise
    // slightly, like handwriting.
    const auto frame = r.reduced (r.getWidth() * 0.05f, r.getHeight() * 0.15f);
    g.setColour (c);
    g.drawRoundedRectangle (frame, 3.0f, 3.0f);
    g.drawLine (frame.getX() + 6.0f, frame.getY() + frame.getHeight() * 0.45f, frame.getRight() - 10.0f,
                frame.getY() + frame.getHeight() * 0.35f, 2.0f);
    g.drawLine (frame.getX() + 6.0f, frame.getY() + frame.getHeight() * 0.7f, frame.getCentreX(),
                frame.getY() + frame.getHeight() * 0.62f, 2.0f);
}

void flip (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, bool horizontal)
{
    // Only the left and right pair is laid out. For the vertical icon a quarter turn about the
    // centre moves the filled half to the top and the outlined half to the bottom; the square box
    // makes the turned shape fit as well.
    const auto t = horizontal ? juce::AffineTransform() : juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, r.getCentreX(), r.getCentreY());
    juce::Path left, right;
    const float cx = r.getCentreX(), gap = r.getWidth() * 0.06f;
    left.addTriangle (cx - gap, r.getY(), cx - gap, r.getBottom(), r.getX(), r.getBottom());
    right.addTriangle (cx + gap, r.getY(), cx + gap, r.getBottom(), r.getRight(), r.getBottom());
    g.setColour (c);
    g.fillPath (left, t);
    g.strokePath (right, juce::PathStrokeType (2.0f), t);
}

// Lines of text: widths as fractions of the box, aligned by justification.
juce::Image drawTextLines (std::initializer_list<float> widths, juce::Justification justification)
{
    auto image = blankImage (48, 42);
    juce::Graphics g (image);
    g.setColour (iconGrey);
    const float lineHeight = 4.0f, step = 9.0f;
    // The first line's top is chosen so that the whole block is centred on y = 21, half the
    // image's height. Three lines start at 10, 19 and 28 and end at 32; a single line starts at
    // 19.
    float y = 21.0f - step * static_cast<float> (widths.size() - 1) / 2.0f - lineHeight / 2.0f;
    for (float w : widths)
    {
        const float width = 36.0f * w;
        // Lines lie within a 36-pixel column from x = 6 to 42. A width of 0.6 is 21.6 pixels and
        // starts at 6 when left-aligned, at 20.4 when right-aligned and at 13.2 in the middle,
        // which is also the result for any other justification.
        const float x = justification == juce::Justification::left ? 6.0f
                        : justification == juce::Justification::right ? 42.0f - width
                                                                       : 24.0f - width / 2.0f;
        g.fillRoundedRectangle (x, y, width, lineHeight, 1.5f);
        y += step;
    }
    return image;
}

juce::Image rounded (int width, int height, juce::Colour fill, juce::Colour line, float corner, float thickness)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    // The body is moved in by the full thickness, though half would keep the centred line inside
    // the image: a 2-pixel line covers 1 to 3 and leaves a 1-pixel margin. A transparent fill
    // paints nothing and leaves just the frame.
    const auto body = juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height)).reduced (thickness);
    g.setColour (fill);
    g.fillRoundedRectangle (body, corner);
    g.setColour (line);
    g.drawRoundedRectangle (body, corner, thickness);
    return image;
}
} // namespace

void addEffectArt (Pictures& out)
{
    out.push_back ({"effect-tab", drawButton (48, 48, false, board)});
    out.push_back ({"effect-tab-down", drawButton (48, 48, true, board)});
    {
        auto line = blankImage (234, 4);
        line.clear ({0, 0, 234, 2}, juce::Colours::black.withAlpha (0.55f));
        line.clear ({0, 2, 234, 2}, juce::Colours::white.withAlpha (0.18f));
        out.push_back ({"effect-separator", line});
    }
    addButton (out, "effect-add-image", 100, 54, picture);
    addButton (out, "effect-add-fun-stuff", 100, 54, star);
    addButton (out, "effect-add-bubble", 100, 54, bubble);
    addButton (out, "effect-reset-placements", 100, 54, resetPlacements);
    addButton (out, "effect-reset-paint", 100, 54, resetPaint);
    addButton (out, "effect-transparency", 62, 54, checkerboard);
    addButton (out, "effect-placement-tool", 100, 54, arrowCursor);
    addButton (out, "effect-brush-tool", 100, 54, brush);
    addButton (out, "effect-erase-tool", 100, 54, eraser);

    out.push_back ({"effect-object-bar", rounded (198, 56, juce::Colour (44, 46, 48), juce::Colour (20, 20, 20), 12.0f, 2.0f)});
    // These icon functions take one more argument than Icon passes, so small lambdas fix the
    // direction.
    addButton (out, "effect-rotate-right", 52, 48, [] (auto& g, auto r, auto c) { circularArrow (g, r, c, true); });
    addButton (out, "effect-flip-horizontal", 52, 48, [] (auto& g, auto r, auto c) { flip (g, r, c, true); });
    addButton (out, "effect-flip-vertical", 52, 48, [] (auto& g, auto r, auto c) { flip (g, r, c, false); });

    // The three alignments use the same line widths, so the pictures differ only in where the
    // shorter lines sit.
    out.push_back ({"effect-align-left", drawTextLines ({1.0f, 0.6f, 0.8f}, juce::Justification::left)});
    out.push_back ({"effect-align-centre", drawTextLines ({1.0f, 0.6f, 0.8f}, juce::Justification::centred)});
    out.push_back ({"effect-align-right", drawTextLines ({1.0f, 0.6f, 0.8f}, juce::Justification::right)});
    out.push_back ({"effect-multi-line", drawTextLines ({1.0f, 0.85f, 1.0f}, juce::Justification::left)});
    out.push_back ({"effect-single-line", drawTextLines ({1.0f}, juce::Justification::left)});
}

void addImageListArt (Pictures& out)
{
    {
        auto image = rounded (100, 100, juce::Colour (52, 54, 56), juce::Colour (90, 94, 98), 8.0f, 2.0f);
        // Paints the grid onto the finished tile. Three 16-pixel squares, 22 apart, span 20 to 80
        // and leave equal margins of 20 in the 100-pixel picture.
        juce::Graphics g (image);
        g.setColour (iconGrey.withAlpha (0.7f));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                g.fillRoundedRectangle (20.0f + 22.0f * static_cast<float> (x), 20.0f + 22.0f * static_cast<float> (y), 16.0f, 16.0f, 2.0f);
        out.push_back ({"list-closed-default", image});
    }
    out.push_back ({"list-closed-overlay", rounded (110, 110, juce::Colours::transparentBlack, juce::Colour (20, 20, 20), 6.0f, 3.0f)});
    out.push_back ({"list-item-tile", rounded (220, 220, juce::Colour (24, 25, 26), juce::Colour (70, 72, 74), 14.0f, 2.0f)});
    // The corner radius of 28 is half of the body's 56-pixel width, which makes the badge
    // practically a disc.
    out.push_back ({"list-number-badge", rounded (60, 59, turquoise.withAlpha (0.85f), juce::Colour (20, 60, 68), 28.0f, 2.0f)});
    out.push_back ({"list-selection-frame", rounded (108, 108, juce::Colours::transparentBlack, turquoise, 8.0f, 4.0f)});
    {
        auto shadow = blankImage (82, 16);
        juce::Graphics g (shadow);
        // The shadow fades from 60 % black at the top edge to nothing at the bottom row, the full
        // 16 pixels of its height.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, 0.0f,
                                                 juce::Colours::transparentBlack, 0.0f, 16.0f, false));
        g.fillAll();
        out.push_back ({"list-top-shadow", shadow});
    }
    // The button's face stays empty. drawButton calls its icon without a test, so a function that
    // does nothing is passed; an empty std::function would throw when called.
    out.push_back ({"list-close", drawButton (194, 62, false, [] (auto&, auto, auto) {})});
    out.push_back ({"list-close-down", drawButton (194, 62, true, [] (auto&, auto, auto) {})});
}
} // namespace kitart
