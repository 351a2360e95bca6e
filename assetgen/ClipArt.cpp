// Clip art for the "Fun Stuff" library: motifs drawn on a 100 x 100 grid with the framework's
// paths, each line given a slight hand-drawn waver, stroked in white (fills in mid grey) on
// transparency. The chalk effect turns the grey level into chalk and outlines it, so lines are
// bold and shapes are closed where they should read as shapes.
#include "ChalkArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace art
{
namespace
{
constexpr float pi = 3.14159265f;

// Smooth 1-D noise in [-1, 1] for the waver of a line.
float noise1 (float t, uint64_t seed)
{
    // The generator is rebuilt from seed and index at each call, so a lattice value depends on
    // nothing else and needs no table. The cast through uint32_t keeps a negative index within the
    // low 32 bits.
    auto hash = [seed] (int i)
    {
        Random r (seed * 0x9e3779b9u + static_cast<uint64_t> (static_cast<uint32_t> (i)));
        return r.range (-1.0f, 1.0f);
    };
    const float f = std::floor (t);
    // Rounding down with floor before the cast keeps u in [0, 1) for negative t as well; a bare
    // cast would round towards zero.
    const int i = static_cast<int> (f);
    const float u = t - f, s = u * u * (3.0f - 2.0f * u);
    // For t = 2.25, u is 0.25 and s is 0.156, so the result is 84% of hash (2) and 16% of hash
    // (3). At a whole t it is exactly hash (i), so neighbouring cells meet without a jump, and the
    // flat ends of s avoid kinks there.
    return hash (i) * (1.0f - s) + hash (i + 1) * s;
}

// Draws one motif in grid units and adds the waver. Each call of waver() takes the next value of
// the line counter as part of its seed, so the order of the drawing calls matters: a call inserted
// in the middle of a motif changes the waver of all later lines, one added at the end changes
// none.
class Pen
{
public:
    Pen (juce::Graphics& graphics, float size, uint64_t seed)
        : g (graphics), scale (size / 100.0f), seed (seed)
    {
    }

    // A white line along the path (grid units), with round ends.
    void stroke (const juce::Path& path, float width = 3.4f)
    {
        // waver() already returns pixel coordinates, so only the width is scaled here. At a size
        // of 512 the scale is 5.12 and the default width of 3.4 becomes about 17 pixels.
        g.setColour (juce::Colours::white);
        g.strokePath (waver (path), juce::PathStrokeType (width * scale, juce::PathStrokeType::curved,
                                                          juce::PathStrokeType::rounded));
    }

    // A mid-grey area: fainter chalk inside the outlines.
    void fill (const juce::Path& path, float grey = 0.42f)
    {
        g.setColour (juce::Colour::greyLevel (grey));
        g.fillPath (waver (path));
    }

    // A mid-grey area with a white outline.
    void shape (const juce::Path& path, float grey = 0.42f, float width = 3.4f)
    {
        // The fill goes first so that the outline lies on top. Both wobble with different seeds,
        // so their edges can part by up to about 0.88 units; the outline reaches half its width,
        // 1.7 units by default, to each side and hides that. A much thinner outline would let the
        // mismatch show.
        fill (path, grey);
        stroke (path, width);
    }

    void fillWhite (const juce::Path& path)
    {
        g.setColour (juce::Colours::white);
        g.fillPath (waver (path));
    }

private:
    // The path flattened, resampled and displaced sideways by smooth noise, scaled to pixels.
    juce::Path waver (const juce::Path& path)
    {
        // Taken once per call, so all subpaths of one path share the seed, and each starts again
        // at the beginning of the same noise.
        const uint64_t lineSeed = seed * 977u + static_cast<uint64_t> (lines++);
        const auto toPixels = juce::AffineTransform::scale (scale);
        juce::Path out;
        // The tolerance is in grid units, because scaling comes last. Flattening, resampling and
        // noise are thus the same at each image size, and a motif keeps its shape when drawn
        // larger or smaller.
        juce::PathFlatteningIterator it (path, {}, 0.05f);
        std::vector<juce::Point<float>> points;
        bool closed = false;
        // Turns the points collected for one subpath into a wavering line, appends it to out and
        // empties the list for the next subpath. It reads closed, which has to be set before the
        // call.
        auto flush = [&]
        {
            // A single point has no direction to displace along. The test also makes a call with
            // no points harmless, where points.front() would be undefined.
            if (points.size() < 2)
            {
                points.clear();
                return;
            }
            // Resample every half unit so the waver is even along the line.
            std::vector<juce::Point<float>> even{points.front()};
            // Distance already covered since the last sample when a segment begins, always below
            // 0.5. With segments of 0.7 and 0.6 units, the first gives a sample at 0.5 and carries
            // 0.2, so the second gives one at 0.3, which is 1.0 along the line.
            float carried = 0.0f;
            for (size_t i = 1; i < points.size(); ++i)
            {
                const auto a = points[i - 1], b = points[i];
                const float len = a.getDistanceFrom (b);
                // The strict comparison gives a segment of zero length no samples, so the division
                // by len never sees zero.
                for (float d = 0.5f - carried; d < len; d += 0.5f)
                    even.push_back (a + (b - a) * (d / len));
                carried = std::fmod (carried + len, 0.5f);
            }
            // The true end is added whatever the spacing, so the last gap may be shorter than half
            // a unit.
            even.push_back (points.back());
            float along = 0.0f;
            for (size_t i = 0; i < even.size(); ++i)
            {
                // The direction is taken from the previous to the next sample, which turns the
                // normal gradually at corners; at the two ends the sample itself stands in for the
                // missing neighbour. The normal is that direction turned by 90 degrees.
                const auto prev = even[i > 0 ? i - 1 : 0], next = even[std::min (i + 1, even.size() - 1)];
                auto normal = juce::Point<float> (prev.y - next.y, next.x - prev.x);
                const float n = normal.getDistanceFromOrigin();
                // If both neighbours coincide, as where a line doubles back on itself, the normal
                // stays zero and the point is not displaced, instead of being divided by zero.
                if (n > 0.0f)
                    normal /= n;
                if (i > 0)
                    along += even[i].getDistanceFrom (even[i - 1]);
                // A slow wave over 9 units plus a finer one over 2.5 units. Together they move a
                // point by at most 0.44 units, about 2.3 pixels at a size of 512.
                const float offset =
                    0.32f * noise1 (along / 9.0f, lineSeed) + 0.12f * noise1 (along / 2.5f, lineSeed + 1);
                const auto p = (even[i] + normal * offset).transformedBy (toPixels);
                if (i == 0)
                    out.startNewSubPath (p);
                else
                    out.lineTo (p);
            }
            // The first and last samples get different offsets, so closing adds a short straight
            // piece between them and gives the stroke a joint there in place of two round caps.
            if (closed)
                out.closeSubPath();
            points.clear();
        };
        while (it.next())
        {
            // Only the first segment of a subpath adds its start; after that each segment's start
            // is the end of the one before and would be a duplicate.
            if (points.empty())
                points.emplace_back (it.x1, it.y1);
            points.emplace_back (it.x2, it.y2);
            closed = it.closesSubPath;
            // Flushing at each subpath's end keeps separate outlines apart; otherwise a line would
            // be drawn from one to the next.
            if (it.isLastInSubpath())
                flush();
        }
        // Picks up points still waiting when the iterator ends, and does nothing if the loop has
        // flushed them all.
        flush();
        return out;
    }

    // Only a reference is held, so the graphics context has to outlive the pen.
    juce::Graphics& g;
    float scale;
    uint64_t seed;
    // Counts calls of waver(), not visible lines: shape() uses up two.
    int lines = 0;
};

juce::Path polygon (std::initializer_list<juce::Point<float>> points, bool close = true)
{
    // Closing adds the edge back to the first point, so callers do not repeat it. Open lines pass
    // false.
    juce::Path p;
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
        first = false;
    }
    if (close)
        p.closeSubPath();
    return p;
}

// A path from SVG path data (M, L, C, Q, Z ... in grid units).
juce::Path svg (const char* data)
{
    return juce::Drawable::parseSVGPath (data);
}

juce::Path line (float x1, float y1, float x2, float y2)
{
    return polygon ({{x1, y1}, {x2, y2}}, false);
}

juce::Path circle (float cx, float cy, float r)
{
    juce::Path p;
    p.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
    return p;
}

juce::Path arc (float cx, float cy, float r, float from, float to)
{
    juce::Path p;
    // Angles are in radians, clockwise from the top: 0 is up and pi is down. A range around pi
    // therefore gives a smiling mouth.
    p.addCentredArc (cx, cy, r, r, 0.0f, from, to, true);
    return p;
}

// A closed outline at radius r (angle) around a centre.
juce::Path radial (float cx, float cy, const std::function<float (float)>& r, int steps = 180)
{
    juce::Path p;
    for (int i = 0; i <= steps; ++i)
    {
        // Angles run clockwise from the top, as in arc(). The last step lands on 2 pi, so r has to
        // return there to its value at 0, or the outline closes with a step.
        const float a = 2.0f * pi * static_cast<float> (i) / static_cast<float> (steps);
        const juce::Point<float> pt (cx + r (a) * std::sin (a), cy - r (a) * std::cos (a));
        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    p.closeSubPath();
    return p;
}

juce::Path cloudShape (float cx, float cy, float w)
{
    // Drawn around (0, 0) for a width of 80.
    auto p = svg (
        "M-30 14 C-46 14 -46 -8 -30 -8 C-32 -24 -10 -30 -4 -16 C2 -34 30 -32 28 -10 C46 -10 46 14 30 14 Z");
    // The scale has to come before the translation: the other way round, the centre would be
    // scaled too. A width of 34 gives a factor of 0.425.
    p.applyTransform (juce::AffineTransform::scale (w / 80.0f).translated (cx, cy));
    return p;
}

// As in all the motifs, the paint is opaque and later calls cover earlier ones, so the order of
// the calls is part of the picture.
void drawStar (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    juce::Path star;
    for (int i = 0; i < 10; ++i)
    {
        // Even steps are tips at radius 43, odd ones notches at 18, 36 degrees apart. The centre
        // sits at y = 53 because the lower tips reach down less than the top one reaches up: the
        // star spans about 10 to 88.
        const float r = (i % 2) != 0 ? 18.0f : 43.0f, a = static_cast<float> (i) * pi / 5.0f;
        const juce::Point<float> pt (50 + r * std::sin (a), 53 - r * std::cos (a));
        if (i == 0)
            star.startNewSubPath (pt);
        else
            star.lineTo (pt);
    }
    star.closeSubPath();
    pen.shape (star.createPathWithRoundedCorners (1.5f));
    pen.stroke (line (30, 40, 35, 40), 2.4f);
}

void drawHeart (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.shape (svg ("M50 86 C22 66 8 50 12 33 C16 15 42 11 50 30 C58 11 84 15 88 33 C92 50 78 66 50 86 Z"));
    pen.stroke (svg ("M21 40 Q22 27 33 24"), 2.6f);
}

void drawArrow (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.stroke (svg ("M10 78 C26 46 56 30 86 36"), 4.0f);
    pen.stroke (polygon ({{70, 22}, {87, 36}, {72, 52}}, false), 4.0f);
    pen.stroke (polygon ({{8, 66}, {12, 79}, {25, 80}}, false), 3.0f);
}

void drawSun (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.shape (circle (50, 50, 21));
    for (int i = 0; i < 12; ++i)
    {
        // The extra 0.1 turns the rays slightly off the axes. They start at 28, clear of the
        // disc's edge at 21, and end at 44 and 38 in turn.
        const float a = static_cast<float> (i) * pi / 6.0f + 0.1f, outer = (i % 2) != 0 ? 38.0f : 44.0f;
        pen.stroke (line (50 + 28 * std::sin (a), 50 - 28 * std::cos (a), 50 + outer * std::sin (a),
                          50 - outer * std::cos (a)));
    }
    pen.fillWhite (circle (43, 46, 2.4f));
    pen.fillWhite (circle (57, 46, 2.4f));
    pen.stroke (arc (50, 50, 11, pi - 1.0f, pi + 1.0f), 2.6f);
}

void drawFlower (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.stroke (svg ("M50 50 Q46 72 52 94"));
    pen.shape (svg ("M49 76 Q58 62 74 66 Q64 80 49 76 Z"), 0.42f, 2.8f);
    pen.shape (svg ("M50 86 Q40 74 26 78 Q36 90 50 86 Z"), 0.42f, 2.8f);
    for (int i = 0; i < 6; ++i)
    {
        juce::Path petal;
        petal.addEllipse (-8, -31, 16, 25);
        // The petal is built above the origin, from 6 to 31 units away, so the rotation swings it
        // around the flower's centre before the translation puts it in place. The disc drawn last
        // covers the inner ends.
        petal.applyTransform (
            juce::AffineTransform::rotation (static_cast<float> (i) * pi / 3.0f).translated (50, 34));
        pen.stroke (petal, 3.0f);
    }
    pen.shape (circle (50, 34, 7.5f), 0.55f, 3.0f);
}

void drawApple (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.shape (svg ("M50 32 C62 21 87 25 87 53 C87 77 69 93 58 89 C54 87 46 87 42 89 C31 93 13 77 13 53 C13 "
                    "25 38 21 50 32 Z"));
    pen.stroke (svg ("M50 32 Q48 20 54 10"), 3.0f);
    pen.shape (svg ("M53 20 Q60 6 76 10 Q68 23 53 20 Z"), 0.55f, 2.8f);
    pen.stroke (arc (50, 58, 26, -1.35f, -0.75f), 2.6f);
}

void drawHouse (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.fill (polygon ({{23, 50}, {77, 50}, {77, 87}, {23, 87}}), 0.3f);
    // The walls start at y = 46, above the eaves at 52 and inside the roof, so the roof drawn next
    // hides their upper ends.
    pen.stroke (polygon ({{23, 46}, {23, 87}, {77, 87}, {77, 46}}, false));
    pen.shape (polygon ({{12, 52}, {50, 15}, {88, 52}}), 0.5f);
    // The chimney is left open at the bottom; its two ends stop just below the roof's slope, which
    // passes y = 28.6 at x = 64 and 37.4 at x = 73, so they merge with its outline.
    pen.stroke (polygon ({{64, 31}, {64, 17}, {73, 17}, {73, 40}}, false), 3.0f);
    pen.stroke (polygon ({{44, 87}, {44, 64}, {57, 64}, {57, 87}}, false), 3.0f);
    pen.stroke (polygon ({{29, 57}, {40, 57}, {40, 68}, {29, 68}}), 2.8f);
    pen.stroke (line (34.5f, 57, 34.5f, 68), 2.2f);
    pen.stroke (line (29, 62.5f, 40, 62.5f), 2.2f);
    pen.stroke (line (6, 88, 94, 88), 3.0f);
}

void drawBanner (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    // The tails come first and reach 5 units under the ribbon (x = 27 against 22), so the ribbon
    // covers where they join.
    pen.shape (svg ("M22 46 L6 46 L13 56 L6 67 L27 67 L27 59 Z"), 0.55f, 3.0f);
    pen.shape (svg ("M78 46 L94 46 L87 56 L94 67 L73 67 L73 59 Z"), 0.55f, 3.0f);
    pen.shape (svg ("M22 36 C40 30 60 42 78 36 L78 60 C60 66 40 54 22 60 Z"), 0.25f);
}

void drawFrame (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    juce::Path outer, inner;
    outer.addRoundedRectangle (10.0f, 16.0f, 80.0f, 68.0f, 5.0f);
    inner.addRoundedRectangle (19.0f, 25.0f, 62.0f, 50.0f, 2.0f);
    juce::Path ring = outer;
    ring.addPath (inner);
    ring.setUsingNonZeroWinding (false);
    pen.fill (ring, 0.35f);
    pen.stroke (outer);
    pen.stroke (inner, 2.8f);
    for (int c = 0; c < 4; ++c)
    {
        // One curl serves all four corners, mirrored by negative scales so that it points inwards.
        // For c = 0 it sits unmirrored at (10, 16), for c = 3 mirrored both ways at (90, 84).
        const float sx = (c % 2) != 0 ? -1.0f : 1.0f, sy = c >= 2 ? -1.0f : 1.0f;
        const float cx = 50 - sx * 40, cy = 50 - sy * 34;
        auto curl = svg ("M2 2 C14 2 14 12 8 12 C4 12 4 7 8 7");
        curl.applyTransform (juce::AffineTransform::scale (sx, sy).translated (cx, cy));
        pen.stroke (curl, 2.4f);
    }
}

void drawSwirl (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    juce::Path swirl;
    const int steps = 400;
    for (int i = 0; i <= steps; ++i)
    {
        // The angle makes 2.6 turns while the radius grows evenly from 2 to 33.
        const float t = static_cast<float> (i) / steps, a = t * 2.0f * pi * 2.6f, r = 2.0f + 31.0f * t;
        const juce::Point<float> p (46 + r * std::cos (a), 48 + r * std::sin (a));
        if (i == 0)
            swirl.startNewSubPath (p);
        else
            swirl.lineTo (p);
    }
    const auto end = swirl.getCurrentPosition();
    // The control points are relative to the spiral's end, so the tail follows if the turns or the
    // radius change.
    swirl.cubicTo (end.x + 10, end.y - 22, end.x + 26, end.y - 8, end.x + 16, end.y + 8);
    pen.stroke (swirl, 3.6f);
}

void drawCheck (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.stroke (svg ("M14 52 Q26 60 38 80 Q54 42 88 18"), 6.0f);
}

void drawSpeechBalloon (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.shape (svg ("M30 68 L20 89 L46 68 L74 68 Q90 68 90 52 L90 30 Q90 14 74 14 L26 14 Q10 14 10 30 L10 52 "
                    "Q10 68 26 68 Z"),
               0.25f);
    for (int i = 0; i < 3; ++i)
        pen.fillWhite (circle (36 + 14 * static_cast<float> (i), 41, 3.6f));
}

void drawCloud (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.shape (cloudShape (50, 46, 86), 0.35f);
    for (int i = 0; i < 4; ++i)
    {
        const float x = 28 + 15 * static_cast<float> (i);
        pen.stroke (line (x, 72, x - 5, 86), 2.8f);
    }
}

void drawMusicNotes (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    for (const auto head : {juce::Point<float> (30, 76), juce::Point<float> (68, 68)})
    {
        juce::Path h;
        h.addEllipse (head.x - 10, head.y - 7, 20, 14);
        h.applyTransform (juce::AffineTransform::rotation (-0.35f, head.x, head.y));
        pen.fillWhite (h);
        // The stem stands 8.5 units right of the centre, within the head's half width of 10, so
        // the two join. The stems end at y = 26 and y = 18, inside the slanted beam drawn after
        // the loop; moving a head means moving the beam as well.
        pen.stroke (line (head.x + 8.5f, head.y - 3, head.x + 8.5f, head.y - 50), 3.6f);
    }
    pen.fillWhite (polygon ({{36.8f, 23}, {78.8f, 15}, {78.8f, 24}, {36.8f, 32}}));
    pen.stroke (line (37, 38, 79, 30), 3.6f);
}

void drawCrown (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.shape (polygon ({{14, 70}, {12, 32}, {32, 52}, {50, 20}, {68, 52}, {88, 32}, {86, 70}}), 0.45f);
    juce::Path band;
    band.addRoundedRectangle (12.0f, 70.0f, 76.0f, 14.0f, 3.0f);
    pen.shape (band, 0.3f);
    // The balls sit 4 units above the crown's points, so their lower edges overlap the tips.
    for (const auto tip :
         {juce::Point<float> (12, 28), juce::Point<float> (50, 16), juce::Point<float> (88, 28)})
        pen.fillWhite (circle (tip.x, tip.y, 4.5f));
    for (int i = 0; i < 3; ++i)
        pen.stroke (circle (30 + 20 * static_cast<float> (i), 77, 2.6f), 2.4f);
}

void drawAPlus (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.stroke (polygon ({{16, 80}, {34, 22}, {52, 80}}, false), 5.0f);
    pen.stroke (line (23, 60, 46, 60), 4.4f);
    pen.stroke (line (60, 50, 88, 50), 4.4f);
    pen.stroke (line (74, 36, 74, 64), 4.4f);
    // The loop covers 4.9 of the full 6.28 radians and leaves its gap near the bottom.
    pen.stroke (arc (51, 52, 44, -2.6f, 2.3f), 2.6f);
}

void drawLightbulb (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    juce::Path bulb;
    bulb.addCentredArc (50, 40, 24, 24, 0.0f, -2.45f, 2.45f, true);
    bulb.lineTo (42, 70);
    bulb.lineTo (58, 70);
    bulb.closeSubPath();
    pen.shape (bulb, 0.35f);
    pen.stroke (line (42, 76, 58, 76), 3.0f);
    pen.stroke (line (44, 82, 56, 82), 3.0f);
    pen.stroke (line (47, 88, 53, 88), 3.0f);
    pen.stroke (svg ("M45 66 L45 52 C38 40 62 40 55 52 L55 66"), 2.4f);
    for (int i = -2; i <= 2; ++i)
    {
        // Five rays, 0.62 radians apart and symmetric about the top.
        const float a = static_cast<float> (i) * 0.62f;
        pen.stroke (line (50 + 30 * std::sin (a), 40 - 30 * std::cos (a), 50 + 38 * std::sin (a),
                          40 - 38 * std::cos (a)),
                    3.0f);
    }
}

void drawSmiley (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.shape (circle (50, 50, 38), 0.35f);
    juce::Path eye;
    // Centred on the origin, so each translation below is directly the centre of an eye.
    eye.addEllipse (-4, -6.5f, 8, 13);
    auto left = eye, right = eye;
    left.applyTransform (juce::AffineTransform::translation (37, 40));
    right.applyTransform (juce::AffineTransform::translation (63, 40));
    pen.fillWhite (left);
    pen.fillWhite (right);
    pen.stroke (arc (50, 50, 24, pi - 1.1f, pi + 1.1f), 3.6f);
}

void drawLightning (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.shape (polygon ({{58, 6}, {24, 54}, {46, 54}, {36, 94}, {78, 40}, {55, 40}, {70, 6}}), 0.5f);
}

void drawTree (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    pen.fill (polygon ({{44, 62}, {56, 62}, {57, 89}, {43, 89}}), 0.45f);
    pen.stroke (polygon ({{44, 62}, {43, 89}}, false), 3.0f);
    pen.stroke (polygon ({{56, 62}, {57, 89}}, false), 3.0f);
    // The sine's absolute value repeats every 2 pi / 7, which gives seven lobes between radius 30
    // and 33.5. The factor has to be a multiple of one half for the outline to meet itself after a
    // full turn. Drawn after the trunk, the crown covers its top.
    pen.shape (radial (50, 40, [] (float a) { return 30.0f + 3.5f * std::abs (std::sin (3.5f * a)); }),
               0.38f);
    for (const auto fruit : {juce::Point<float> (38, 34), juce::Point<float> (60, 28),
                             juce::Point<float> (56, 50), juce::Point<float> (36, 52)})
        pen.fillWhite (circle (fruit.x, fruit.y, 3.4f));
    pen.stroke (line (14, 90, 86, 90), 3.0f);
}

void drawRainbow (juce::Graphics& g, float size, uint64_t seed)
{
    Pen pen (g, size, seed);
    juce::Path middle;
    middle.addCentredArc (50, 72, 36, 36, 0.0f, -pi / 2, pi / 2, true);
    // Runs back from right to left and continues the same subpath, so both arcs form one closed
    // band between radius 26 and 36.
    middle.addCentredArc (50, 72, 26, 26, 0.0f, pi / 2, -pi / 2, false);
    middle.closeSubPath();
    pen.fill (middle, 0.4f);
    for (const float r : {42.0f, 31.0f, 21.0f})
        pen.stroke (arc (50, 72, r, -pi / 2, pi / 2), 3.2f);
    // The clouds come last, to lie over the feet of the arcs.
    for (const float x : {14.0f, 86.0f})
        pen.shape (cloudShape (x, 74, 34), 0.6f, 3.0f);
}
} // namespace

const std::vector<ClipArtMotif>& clipArtMotifs()
{
    // Built once, on the first call, so the returned reference stays valid. A seed reaches only
    // the motif's pen: changing it alters the waver, not the layout.
    static const std::vector<ClipArtMotif> motifs = {
        {"star", 11, drawStar},           {"heart", 12, drawHeart},
        {"arrow", 13, drawArrow},         {"sun", 14, drawSun},
        {"flower", 15, drawFlower},       {"apple", 16, drawApple},
        {"house", 17, drawHouse},         {"banner", 18, drawBanner},
        {"frame", 19, drawFrame},         {"swirl", 20, drawSwirl},
        {"check-mark", 21, drawCheck},    {"speech-balloon", 22, drawSpeechBalloon},
        {"cloud", 23, drawCloud},         {"music-notes", 24, drawMusicNotes},
        {"crown", 25, drawCrown},         {"a-plus", 26, drawAPlus},
        {"lightbulb", 27, drawLightbulb}, {"smiley", 28, drawSmiley},
        {"lightning", 29, drawLightning}, {"tree", 30, drawTree},
        {"rainbow", 31, drawRainbow},
    };
    return motifs;
}

juce::Image drawClipArt (const ClipArtMotif& motif, int size)
{
    // Cleared to transparent, since the motifs paint no background. The software image type keeps
    // the pixels in ordinary memory instead of a platform's native image.
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    motif.draw (g, static_cast<float> (size), motif.seed);
    return image;
}
} // namespace art
