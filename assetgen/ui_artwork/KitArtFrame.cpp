// The main window's own pictures: the top-bar icons (white line drawings on a transparent ground),
// the arrows that hide and show the effect panel, the top bar's shadow, the pan tool's plates, the
// manual-render check box and the start-up tips picture. All at double resolution.
#include "KitArt.h"

#include "frame/FrameArtwork.h"

#include <cmath>

namespace kitart
{
namespace
{
namespace fa = sx::frameart;

constexpr float stroke = 3.4f; // line width at double resolution

// Width is a parameter because some shapes need a heavier line: the zoom handle, the chevrons and
// the tick pass 5, the small pan arrow passes 3.
juce::PathStrokeType lineStroke (float width = stroke)
{
    // Rounded ends reach half the width past the last point, so a path must keep at least that far
    // from the picture's edge or it is clipped. With the 3.4 pen a line ending at y = 48 in a
    // picture 52 high is painted down to 49.7.
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// A picture of the given size with a white pen.
struct Icon
{
    Icon (int w, int h) : image (blankImage (w, h)), g (image) { g.setColour (juce::Colours::white); }
    // The image must stay declared before the graphics context: members are built in declaration
    // order, and the context draws into the image.
    juce::Image image;
    juce::Graphics g;
};

// A framed landscape: rounded frame, two hills, and (optionally) a sun.
void drawLandscape (juce::Graphics& g, juce::Rectangle<float> frame, bool sun)
{
    g.drawRoundedRectangle (frame, 4.0f, stroke);
    juce::Path hills;
    const float x = frame.getX(), y = frame.getY(), w = frame.getWidth(), h = frame.getHeight();
    // Inner points are fractions of the frame, so the hills follow its size. In the 50 x 36 frame
    // at (6, 8) the first peak falls at x = 6 + 18 = 24, y = 8 + 16.56 = 24.56. The ends stop 2
    // pixels inside the frame, where their round caps run into its line.
    hills.startNewSubPath (x + 2, y + h * 0.86f);
    hills.lineTo (x + w * 0.36f, y + h * 0.46f);
    hills.lineTo (x + w * 0.58f, y + h * 0.70f);
    hills.lineTo (x + w * 0.72f, y + h * 0.56f);
    hills.lineTo (x + w - 2, y + h * 0.86f);
    g.strokePath (hills, lineStroke());
    // Both sides of the sun come from the height, which keeps it round in a frame that is wider
    // than high: 7.2 pixels across for a height of 36.
    if (sun)
        g.fillEllipse (x + w * 0.68f, y + h * 0.18f, h * 0.2f, h * 0.2f);
}

juce::Image drawGetPhoto()
{
    Icon icon (62, 52);
    drawLandscape (icon.g, {6, 8, 50, 36}, true);
    return icon.image;
}

juce::Image drawCompare()
{
    // Two overlapping frames: the photo behind, the landscape in front, split down the middle.
    Icon icon (62, 52);
    icon.g.setOpacity (0.55f);
    icon.g.drawRoundedRectangle ({12, 4, 44, 32}, 4.0f, stroke);
    // The opacity stays with the context until it is set again, so without this the front frame
    // would come out as faint as the one behind.
    icon.g.setOpacity (1.0f);
    drawLandscape (icon.g, {6, 14, 44, 32}, false);
    return icon.image;
}

juce::Image drawSave()
{
    Icon icon (64, 52);
    juce::Path tray;
    // The tray runs from 10 to 54, centred on x = 32 like the arrow; move the two together.
    tray.startNewSubPath (10, 28);
    tray.lineTo (10, 44);
    tray.lineTo (54, 44);
    tray.lineTo (54, 28);
    icon.g.strokePath (tray, lineStroke());
    juce::Path arrow;
    arrow.startNewSubPath (32, 6);
    arrow.lineTo (32, 34);
    // A new sub-path lifts the pen, so the head is drawn as its own line through the tip instead
    // of being joined to the shaft's end.
    arrow.startNewSubPath (22, 24);
    arrow.lineTo (32, 34);
    arrow.lineTo (42, 24);
    icon.g.strokePath (arrow, lineStroke());
    return icon.image;
}

juce::Image drawCrop()
{
    Icon icon (56, 52);
    juce::Path marks;
    // Two L-shaped marks crossing at opposite corners.
    marks.startNewSubPath (16, 4);
    marks.lineTo (16, 38);
    marks.lineTo (50, 38);
    // This mark is the first one turned half round about the picture's centre (28, 26): (16, 4)
    // becomes (40, 48), and (50, 38) becomes (6, 14). Change a point in one and its partner needs
    // the matching change.
    marks.startNewSubPath (6, 14);
    marks.lineTo (40, 14);
    marks.lineTo (40, 48);
    icon.g.strokePath (marks, lineStroke());
    return icon.image;
}

// Redo is the finished undo picture flipped, so the arrow's shape is kept in one place only.
juce::Image drawUndo (bool mirrored)
{
    Icon icon (62, 52);
    juce::Path arrow;
    // A curve from the right sweeping over to the left, with a head at its left end.
    arrow.startNewSubPath (50, 40);
    arrow.cubicTo (52, 18, 34, 12, 16, 20);
    juce::Path head;
    head.startNewSubPath (24, 10);
    head.lineTo (14, 21);
    head.lineTo (27, 27);
    icon.g.strokePath (arrow, lineStroke());
    icon.g.strokePath (head, lineStroke());
    if (!mirrored)
        return icon.image;
    auto flipped = blankImage (62, 52);
    juce::Graphics g (flipped);
    // The flip puts the picture at x = -62 to 0, and the shift by its width brings it back into
    // view: the head's tip at x = 14 lands at 48. The shift must equal the picture's width and
    // come after the scaling.
    g.drawImageTransformed (icon.image, juce::AffineTransform::scale (-1.0f, 1.0f).translated (62.0f, 0.0f));
    return flipped;
}

juce::Image drawZoom (bool plus)
{
    Icon icon (52, 52);
    icon.g.drawEllipse (6, 6, 28, 28, stroke);
    juce::Path handle;
    // The handle starts on the ring: (30, 30) lies about 14.1 from the lens centre (20, 20), whose
    // radius is 14.
    handle.startNewSubPath (30, 30);
    handle.lineTo (45, 45);
    icon.g.strokePath (handle, lineStroke (5.0f));
    juce::Path sign;
    // The minus bar is drawn for both signs; plus only adds the upright. Both are 14 long and
    // cross at the lens centre.
    sign.startNewSubPath (13, 20);
    sign.lineTo (27, 20);
    if (plus)
    {
        sign.startNewSubPath (20, 13);
        sign.lineTo (20, 27);
    }
    icon.g.strokePath (sign, lineStroke());
    return icon.image;
}

juce::Image drawInfo()
{
    Icon icon (88, 68);
    icon.g.drawEllipse (20, 10, 48, 48, stroke);
    icon.g.fillEllipse (41, 19, 6, 6);
    icon.g.fillRoundedRectangle (41, 29, 6, 20, 2.0f);
    return icon.image;
}

juce::Image drawProducts()
{
    // A circular emblem: a ring round a four-pointed star.
    Icon icon (88, 68);
    icon.g.drawEllipse (20, 10, 48, 48, stroke);
    juce::Path star;
    const float cx = 44, cy = 34;
    // Eight corners, 45 degrees apart, alternate between the outer radius 16 and the inner radius
    // 5. Sine for x and minus cosine for y start at the top and go clockwise: k = 0 gives (44,
    // 18), k = 1 about (47.5, 30.5), k = 2 (60, 34).
    for (int k = 0; k < 8; ++k)
    {
        const float angle = static_cast<float> (k) * juce::MathConstants<float>::pi / 4.0f;
        const float radius = (k % 2 == 0) ? 16.0f : 5.0f;
        const float px = cx + radius * std::sin (angle), py = cy - radius * std::cos (angle);
        if (k == 0)
            star.startNewSubPath (px, py);
        else
            star.lineTo (px, py);
    }
    star.closeSubPath();
    icon.g.fillPath (star);
    return icon.image;
}

// Only the five and the three exist: a pip count other than 5 draws three pips on the diagonal.
void drawDie (juce::Graphics& g, juce::Rectangle<float> r, int pips)
{
    g.drawRoundedRectangle (r, 5.0f, stroke);
    const float d = r.getWidth() * 0.16f;
    // Takes the pip's centre as fractions of the die, so half the diameter is taken off to get the
    // corner. On the 30 pixel die at x = 6 a pip is 4.8 wide, and 0.28 puts its centre at 14.4 and
    // its left side at 12.
    auto pip = [&] (float fx, float fy)
    { g.fillEllipse (r.getX() + r.getWidth() * fx - d / 2, r.getY() + r.getHeight() * fy - d / 2, d, d); };
    if (pips == 5)
    {
        pip (0.28f, 0.28f);
        pip (0.72f, 0.28f);
        pip (0.5f, 0.5f);
        pip (0.28f, 0.72f);
        pip (0.72f, 0.72f);
    }
    else
    {
        pip (0.28f, 0.28f);
        pip (0.5f, 0.5f);
        pip (0.72f, 0.72f);
    }
}

juce::Image drawRandomize()
{
    Icon icon (74, 52);
    drawDie (icon.g, {6, 14, 30, 30}, 5);
    {
        // Limits the rotation to this block; anything later added to the icon after it is drawn
        // upright again.
        juce::Graphics::ScopedSaveState state (icon.g);
        // The pivot is the second die's own centre (38 + 14, 8 + 14), so the die tilts by about 20
        // degrees in place. If its rectangle moves, the pivot has to move with it.
        icon.g.addTransform (juce::AffineTransform::rotation (0.35f, 52.0f, 22.0f));
        drawDie (icon.g, {38, 8, 28, 28}, 3);
    }
    return icon.image;
}

juce::Image drawChevron (bool pointsRight)
{
    // A white chevron on a dark rounded tab, so it reads on the canvas and on the panel.
    auto image = blankImage (82, 60);
    juce::Graphics g (image);
    g.setColour (colour (0xd0303030));
    g.fillRoundedRectangle (4, 4, 74, 52, 8.0f);
    juce::Path chevron;
    if (pointsRight)
    {
        chevron.startNewSubPath (32, 16);
        chevron.lineTo (48, 30);
        chevron.lineTo (32, 44);
    }
    else
    {
        // Mirror image of the other chevron about the tab's centre x = 41: 32 becomes 50 and 48
        // becomes 34.
        chevron.startNewSubPath (50, 16);
        chevron.lineTo (34, 30);
        chevron.lineTo (50, 44);
    }
    g.setColour (juce::Colours::white);
    g.strokePath (chevron, lineStroke (5.0f));
    return image;
}

juce::Image drawShadow()
{
    auto image = blankImage (82, 16);
    for (int y = 0; y < 16; ++y)
    {
        // A squared fall-off, strong at the top and fading gently: 0.55 in row 0, about 0.16 in
        // row 7 and exactly 0 in row 15. The divisor is the number of rows less one, so a change
        // of height must change it too, or the last row keeps a visible edge.
        const float alpha = 0.55f * (1.0f - static_cast<float> (y) / 15.0f) * (1.0f - static_cast<float> (y) / 15.0f);
        for (int x = 0; x < 82; ++x)
            image.setPixelAt (x, y, juce::Colours::black.withAlpha (alpha));
    }
    return image;
}

// A four-way arrow (a cross with heads), centred in the given box.
void drawFourWayArrow (juce::Graphics& g, juce::Rectangle<float> box, float width)
{
    // The shorter side sets the arm length, so the arrow keeps equal arms in an oblong box: 40 x
    // 48 gives 16.8.
    const float cx = box.getCentreX(), cy = box.getCentreY(), r = juce::jmin (box.getWidth(), box.getHeight()) * 0.42f;
    const float head = r * 0.32f;
    juce::Path cross;
    cross.startNewSubPath (cx - r, cy);
    cross.lineTo (cx + r, cy);
    cross.startNewSubPath (cx, cy - r);
    cross.lineTo (cx, cy + r);
    for (int k = 0; k < 4; ++k)
    {
        // The directions in turn are right, left, down and up, as unit steps.
        const float dx = k == 0 ? 1.0f : k == 1 ? -1.0f : 0.0f, dy = k == 2 ? 1.0f : k == 3 ? -1.0f : 0.0f;
        const float tx = cx + dx * r, ty = cy + dy * r;
        // Each head line starts one head length back from the tip and one to the side; exchanging
        // dx and dy gives the sideways step. For the right arm the starts are (tx - head, ty +
        // head) and (tx - head, ty - head).
        cross.startNewSubPath (tx - dx * head + dy * head, ty - dy * head + dx * head);
        cross.lineTo (tx, ty);
        cross.lineTo (tx - dx * head - dy * head, ty - dy * head - dx * head);
    }
    // Sets white itself, because callers may have left the plate's colour in the context.
    g.setColour (juce::Colours::white);
    g.strokePath (cross, lineStroke (width));
}

juce::Image drawPan (juce::uint32 plate)
{
    auto image = blankImage (102, 60);
    juce::Graphics g (image);
    // Zero means no plate, which leaves the ground transparent round the arrow.
    if (plate != 0)
    {
        g.setColour (colour (plate));
        g.fillRoundedRectangle (2, 2, 98, 56, 8.0f);
    }
    drawFourWayArrow (g, {31, 6, 40, 48}, stroke);
    return image;
}

juce::Image drawSmallPan (bool selected)
{
    auto image = blankImage (48, 48);
    juce::Graphics g (image);
    if (selected)
    {
        g.setColour (colour (0xff4fc3d4));
        g.fillRoundedRectangle (1, 1, 46, 46, 6.0f);
    }
    drawFourWayArrow (g, {6, 6, 36, 36}, 3.0f);
    return image;
}

juce::Image drawRenderBox (bool checked)
{
    auto image = blankImage (48, 48);
    juce::Graphics g (image);
    g.setColour (colour (0xff9a9b9d));
    g.drawRoundedRectangle (5, 5, 38, 38, 5.0f, 3.0f);
    if (checked)
    {
        juce::Path tick;
        tick.startNewSubPath (13, 24);
        tick.lineTo (21, 33);
        tick.lineTo (36, 14);
        g.setColour (colour (0xff4fc3d4));
        g.strokePath (tick, lineStroke (5.0f));
    }
    return image;
}

// The start-up tips: a slate with chalk writing naming what each part of the window does, with a
// small drawing of the window.
juce::Image drawStartupTips()
{
    constexpr int w = 1200, h = 1336;
    // RGB has no alpha channel: this picture is opaque, and the slate has to cover all of it.
    juce::Image image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    juce::ColourGradient slate (colour (0xff2f3a36), 0, 0, colour (0xff1f2725), 0, static_cast<float> (h), false);
    g.setGradientFill (slate);
    g.fillAll();
    // A wooden frame.
    g.setColour (colour (0xff8a5a32));
    // The border is drawn inwards from the rectangle, so the wood fills the outer 28 pixels and
    // the darker line, which starts at 28, ends at 34.
    g.drawRect (0, 0, w, h, 28);
    g.setColour (colour (0xff5e3b1f));
    g.drawRect (28, 28, w - 56, h - 56, 6);
    // A fixed speckle of chalk dust.
    juce::Random random (1201);
    // Each speck takes four numbers from the one seeded generator; adding or dropping a call
    // changes every speck after it.
    for (int i = 0; i < 2600; ++i)
    {
        g.setColour (juce::Colours::white.withAlpha (0.03f + 0.05f * random.nextFloat()));
        const float r = 1.0f + 2.5f * random.nextFloat();
        // Positions run from 60 to 60 short of the far side, and a speck is at most 3.5 wide, so
        // the dust stays clear of the frame.
        g.fillEllipse (60.0f + random.nextFloat() * (w - 120), 60.0f + random.nextFloat() * (h - 120), r, r);
    }

    const auto chalk = colour (0xfff4f1e8);
    g.setColour (chalk);
    g.setFont (juce::Font (86.0f, juce::Font::bold));
    g.drawText ("Welcome!", 0, 90, w, 100, juce::Justification::centred);
    g.setFont (juce::Font (40.0f, juce::Font::plain));
    g.drawText ("Turn any photo into a chalk drawing in three steps", 0, 200, w, 50, juce::Justification::centred);

    // The window in miniature: top bar, canvas, effect panel.
    const juce::Rectangle<float> window (170, 300, 860, 420);
    g.setColour (chalk.withAlpha (0.9f));
    g.drawRoundedRectangle (window, 10.0f, 5.0f);
    // The top bar takes 60 pixels and the panel 220, which leaves the canvas x from 170 to 810 and
    // y from 360 to 720. The positions below are measured from the window's sides, so they move
    // with it.
    g.drawLine (window.getX(), window.getY() + 60, window.getRight(), window.getY() + 60, 4.0f);
    g.drawLine (window.getRight() - 220, window.getY() + 60, window.getRight() - 220, window.getBottom(), 4.0f);
    // Its parts, numbered.
    auto badge = [&] (float x, float y, const juce::String& number)
    {
        // The badge leaves its dark ink and bold font set in the context, so whatever is drawn
        // after one must set its own colour, and its own font for text.
        g.setColour (colour (0xff4fc3d4));
        g.fillEllipse (x - 28, y - 28, 56, 56);
        g.setColour (colour (0xff1f2725));
        g.setFont (juce::Font (40.0f, juce::Font::bold));
        g.drawText (number, juce::Rectangle<float> (x - 28, y - 28, 56, 56), juce::Justification::centred);
    };
    // Get Photo icon in the top bar, the board in the canvas, the sliders on the panel.
    g.setColour (chalk);
    g.drawRoundedRectangle (window.getX() + 30, window.getY() + 14, 50, 34, 4.0f, 4.0f);
    badge (window.getX() + 120, window.getY() + 32, "1");
    for (int row = 0; row < 5; ++row)
    {
        // The five rows lie at y = 410 to 630, which keeps the last knob above badge 2, whose top
        // is at 652.
        const float y = window.getY() + 110 + row * 55;
        g.setColour (chalk.withAlpha (0.8f));
        g.drawLine (window.getRight() - 190, y, window.getRight() - 30, y, 4.0f);
        // Each knob sits 30 pixels further right than the one above, its left side going from 870
        // to 990, so the sliders look set to different values.
        g.fillEllipse (window.getRight() - 190 + 30 * static_cast<float> (row + 1), y - 9, 18, 18);
    }
    badge (window.getRight() - 110, window.getBottom() - 40, "2");
    juce::Path hills;
    hills.startNewSubPath (window.getX() + 80, window.getBottom() - 60);
    hills.lineTo (window.getX() + 260, window.getY() + 170);
    hills.lineTo (window.getX() + 380, window.getY() + 280);
    hills.lineTo (window.getX() + 470, window.getY() + 220);
    hills.lineTo (window.getX() + 580, window.getBottom() - 60);
    g.setColour (chalk.withAlpha (0.85f));
    g.strokePath (hills, juce::PathStrokeType (6.0f));
    g.drawEllipse (window.getX() + 470, window.getY() + 110, 60, 60, 5.0f);
    g.drawRoundedRectangle (window.getX() + 80, window.getY() + 35 + 60, 120, 34, 4.0f, 4.0f);
    badge (window.getX() + 80 + 600, window.getY() + 32, "3");

    // The numbers here must match the badges in the miniature window, since they are the only link
    // between a sentence and the part it is about.
    const std::pair<const char*, const char*> steps[] = {
        {"1", "Click Get Photo (or press Ctrl+O) to open a photo."},
        {"2", "Change the chalk, the board and the borders on the panel at the right."},
        {"3", "Save the drawing with the save button (Ctrl+S)."},
    };
    // Everything that matters stays inside the band a window of the smallest height shows.
    float y = 770;
    for (const auto& [number, text] : steps)
    {
        // Half of the 60 pixel row height is added to centre the badge on its text, which starts
        // at 180, clear of the badge's right side at 158.
        badge (130, y + 30, number);
        g.setColour (chalk);
        g.setFont (juce::Font (33.0f, juce::Font::plain));
        // The text is kept to one line and is shortened with dots if it is wider than 960, so a
        // longer sentence needs a smaller font.
        g.drawText (text, 180, static_cast<int> (y), 960, 60, juce::Justification::centredLeft);
        // The rows start at 770, 862 and 954, and the last ends at 1014. A fourth would start at
        // 1046 and run into the hint at 1045, so the lines below would have to move down.
        y += 92;
    }
    g.setFont (juce::Font (30.0f, juce::Font::italic));
    g.setColour (chalk.withAlpha (0.85f));
    g.drawText ("Hold the compare button to see your photo.", 60, 1045, w - 120, 44, juce::Justification::centred);
    g.drawText ("Tab hides the panels; hold Space to move the picture.", 60, 1090, w - 120, 44,
                juce::Justification::centred);
    g.setFont (juce::Font (44.0f, juce::Font::bold));
    g.setColour (colour (0xff4fc3d4));
    g.drawText ("Click anywhere to start", 0, 1160, w, 60, juce::Justification::centred);
    return image;
}
} // namespace

// Draws the pictures one by one and appends each under its name to the caller's list, leaving
// earlier entries alone and not checking for a name already there. Pictures that are states of one
// control come from one function with a different argument, so their outlines line up when one
// replaces another.
void addFrameArt (Pictures& out)
{
    out.push_back ({fa::getPhoto, drawGetPhoto()});
    out.push_back ({fa::save, drawSave()});
    out.push_back ({fa::crop, drawCrop()});
    out.push_back ({fa::undo, drawUndo (false)});
    out.push_back ({fa::redo, drawUndo (true)});
    out.push_back ({fa::zoomIn, drawZoom (true)});
    out.push_back ({fa::zoomOut, drawZoom (false)});
    out.push_back ({fa::compare, drawCompare()});
    out.push_back ({fa::info, drawInfo()});
    out.push_back ({fa::products, drawProducts()});
    out.push_back ({fa::randomize, drawRandomize()});
    out.push_back ({fa::arrowHide, drawChevron (true)});
    out.push_back ({fa::arrowShow, drawChevron (false)});
    out.push_back ({fa::topBarShadow, drawShadow()});
    out.push_back ({fa::panTool, drawPan (0)});
    // Only the plate differs from the resting picture; the arrow stays on the same pixels and does
    // not jump under the mouse.
    out.push_back ({fa::panToolOver, drawPan (0xff2c2c2c)});
    out.push_back ({fa::panToolDown, drawPan (0xff1a1a1a)});
    out.push_back ({fa::panToolSmall, drawSmallPan (false)});
    out.push_back ({fa::panToolSmallSelected, drawSmallPan (true)});
    out.push_back ({fa::renderChecked, drawRenderBox (true)});
    out.push_back ({fa::renderUnchecked, drawRenderBox (false)});
    out.push_back ({fa::startupTips, drawStartupTips(), true});
}
} // namespace kitart
