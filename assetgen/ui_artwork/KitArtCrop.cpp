/*
 * Draws the crop view's corner handles and the round buttons around a placed object, and appends
 * them to the caller's list. The four handles are one L-shaped path, mirrored before it is
 * stroked. The round buttons share drawHandle, which paints shadow, disc and rim and then calls
 * the symbol function passed to it. Symbols receive the button's size and place themselves by
 * fractions of it, so they follow a change of size, while the margins and the rim stay fixed in
 * pixels.
 */
#include "KitArt.h"

#include <functional>

#include "tools/ToolArtwork.h"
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
    // Scaling by -1 mirrors about the image's origin and would move the path out of the picture;
    // adding the size brings it back. For flipX the corner at x = 6 goes to -6 and then to 34.
    const auto flip = juce::AffineTransform::scale (flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f)
                          .translated (flipX ? (float)size : 0.0f, flipY ? (float)size : 0.0f);
    l.applyTransform (flip);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The dark line goes first and is 4 pixels wider than the white one, so 2 pixels show on
    // either side. The square caps add half the line width, which gives the same 2 pixels at the
    // ends. The dark line reaches from 1 to 39 in the 40-pixel image; a wider one would be cut
    // off.
    g.strokePath (l, juce::PathStrokeType (10.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    g.setColour (juce::Colours::white);
    g.strokePath (l, juce::PathStrokeType (6.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    return image;
}
// The buttons around a selected placed object: a symbol in a disc, drawn at twice the shown size.
juce::Image drawHandle (int size, juce::Colour disc, const std::function<void (juce::Graphics&, float)>& symbol)
{
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    const float s = (float)size;
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The shadow has the disc's size but lies 2 pixels lower, so only a crescent shows beneath.
    g.fillEllipse (2.0f, 3.0f, s - 4.0f, s - 4.0f);
    g.setColour (disc);
    g.fillEllipse (2.0f, 1.0f, s - 4.0f, s - 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    // The rim's line is centred 1 pixel inside the disc's edge, so its 2 pixels end flush with the
    // disc.
    g.drawEllipse (3.0f, 2.0f, s - 6.0f, s - 6.0f, 2.0f);
    // The symbol is painted last, on top of the disc, and has to set its own colour, since the
    // rim's white is still the current one.
    symbol (g, s);
    return image;
}

void padlock (juce::Graphics& g, float s, bool open, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (s * 0.30f, s * 0.46f, s * 0.40f, s * 0.30f, 2.0f);
    juce::Path shackle;
    const float left = s * 0.36f, right = s * 0.64f, top = s * 0.24f;
    shackle.startNewSubPath (left, s * 0.47f);
    shackle.lineTo (left, s * 0.36f);
    shackle.quadraticTo (left, top, s * 0.5f, top);
    shackle.quadraticTo (right, top, right, s * 0.36f);
    // Closed, both legs end at 0.47 s, just inside the body whose top is at 0.46 s. Open, the
    // right leg stops where the curve ends, and the whole shackle then moves right and up, which
    // lifts the left leg's end to 0.42 s, clear of the body.
    shackle.lineTo (right, open ? s * 0.36f : s * 0.47f);
    if (open)
        shackle.applyTransform (juce::AffineTransform::translation (s * 0.12f, -s * 0.05f));
    g.strokePath (shackle, juce::PathStrokeType (s * 0.07f));
}
} // namespace

void addCropArt (Pictures& out)
{
    out.push_back ({sx::kitart::cropHandleTopLeft, drawCropHandle (false, false)});
    out.push_back ({sx::kitart::cropHandleTopRight, drawCropHandle (true, false)});
    out.push_back ({sx::kitart::cropHandleBottomLeft, drawCropHandle (false, true)});
    out.push_back ({sx::kitart::cropHandleBottomRight, drawCropHandle (true, true)});

    const auto dark = juce::Colour (0xff3c3c3c);
    // The cross is centred at 0.48 s, about 22 at size 46, because the disc's centre lies 1 pixel
    // above the image's.
    out.push_back ({toolart::handleDelete, drawHandle (46, dark, [] (juce::Graphics& g, float s) {
                        g.setColour (juce::Colours::white);
                        g.drawLine (s * 0.34f, s * 0.32f, s * 0.66f, s * 0.64f, s * 0.09f);
                        g.drawLine (s * 0.66f, s * 0.32f, s * 0.34f, s * 0.64f, s * 0.09f);
                    })});
    out.push_back ({toolart::handleEdit, drawHandle (46, dark, [] (juce::Graphics& g, float s) {
                        // The pencil is built upright around the origin, so that the rotation
                        // turns it about its own middle; only then is it moved to the button.
                        // Turning 0.78 radians, about 45 degrees, points its tip to the lower
                        // left.
                        juce::Path pencil;
                        pencil.addRectangle (-s * 0.05f, -s * 0.24f, s * 0.10f, s * 0.38f);
                        pencil.addTriangle (-s * 0.05f, s * 0.14f, s * 0.05f, s * 0.14f, 0.0f, s * 0.24f);
                        pencil.applyTransform (juce::AffineTransform::rotation (0.78f).translated (s * 0.5f, s * 0.47f));
                        g.setColour (juce::Colours::white);
                        g.fillPath (pencil);
                    })});
    out.push_back ({toolart::handleDuplicate, drawHandle (46, dark, [] (juce::Graphics& g, float s) {
                        g.setColour (juce::Colours::white);
                        g.drawRect (juce::Rectangle<float> (s * 0.26f, s * 0.24f, s * 0.30f, s * 0.30f), s * 0.06f);
                        // The filled square is drawn second and covers the lower right corner of
                        // the outlined one, so it seems to lie in front.
                        g.fillRect (juce::Rectangle<float> (s * 0.42f, s * 0.40f, s * 0.32f, s * 0.32f));
                    })});
    // The two lock states differ in disc and symbol colour as well as in the shackle, so they can
    // be told apart at a small size.
    out.push_back ({toolart::handleLockOpen, drawHandle (46, juce::Colour (0xff2f7fd0), [] (juce::Graphics& g, float s) {
                        padlock (g, s, true, juce::Colours::white);
                    })});
    out.push_back ({toolart::handleLockClosed, drawHandle (46, juce::Colour (0xffdadada), [] (juce::Graphics& g, float s) {
                        padlock (g, s, false, juce::Colour (0xffd03030));
                    })});
    out.push_back ({toolart::handleFit, drawHandle (45, dark, [] (juce::Graphics& g, float s) {
                        juce::Path arrows;
                        const juce::Point<float> c (s * 0.5f, s * 0.48f);
                        const float r = s * 0.22f;
                        // Angles run clockwise from the top, in radians. The two arcs are 2.4 long
                        // each and leave gaps of about 0.75 and 0.73 between them. The final true
                        // starts a new sub-path; without it a straight line would join the arcs.
                        arrows.addCentredArc (c.x, c.y, r, r, 0.0f, 0.3f, 2.7f, true);
                        arrows.addCentredArc (c.x, c.y, r, r, 0.0f, 3.45f, 5.85f, true);
                        g.setColour (juce::Colour (0xff4fd6e8));
                        g.strokePath (arrows, juce::PathStrokeType (s * 0.07f));
                        auto tip = [&] (float angle) {
                            // getPointOnCircumference measures angles as addCentredArc does, so
                            // passing an arc's end angle puts the head exactly on that end.
                            const auto p = c.getPointOnCircumference (r, angle);
                            juce::Path head;
                            head.addTriangle (-s * 0.08f, -s * 0.06f, s * 0.08f, -s * 0.06f, 0.0f, s * 0.08f);
                            head.applyTransform (juce::AffineTransform::rotation (angle).translated (p));
                            g.fillPath (head);
                        };
                        tip (2.7f);
                        tip (5.85f);
                    })});
}
} // namespace kitart
