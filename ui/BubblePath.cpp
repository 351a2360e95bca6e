/*
 * Traces a speech bubble as one closed outline, clockwise from the left end of the top edge. Each
 * edge is a straight run that detours out to the tip when the tip lies in the strip of maximumArea
 * beyond it. The top corners go through lineAlongArc, while the bottom ones are plain points.
 */
#include "ui/BubblePath.h"

namespace
{
// Straight lines along the arc of radii rx, ry about a centre, from one angle (clockwise from
// straight up) to another: the points at from, from + 0.05, ... below to, then the one at to.
void lineAlongArc (juce::Path& path, juce::Point<float> centre, float rx, float ry, float from, float to)
{
    auto pointAt = [&] (float angle)
    { return juce::Point<float> (centre.x + rx * std::sin (angle), centre.y - ry * std::cos (angle)); };
    // The strict comparison leaves the end point to the line after the loop, so the arc ends
    // exactly at to even when the span is no multiple of 0.05.
    for (float angle = from; angle < to; angle += 0.05f)
        path.lineTo (pointAt (angle));
    path.lineTo (pointAt (to));
}
} // namespace

void sxAddBubbleWithRoundedTop (juce::Path& path, juce::Rectangle<float> body,
                                juce::Rectangle<float> maximumArea, juce::Point<float> tip, float cornerSize,
                                float a)
{
    const float halfW = body.getWidth() / 2.0f, halfH = body.getHeight() / 2.0f;
    const float cw = juce::jmin (cornerSize, halfW), ch = juce::jmin (cornerSize, halfH);
    const bool roundCorners = cw > 0.0f && ch > 0.0f;
    // Insetting by corner plus a keeps an arrow's base off the corners; the caps leave inner 2
    // units across on a small body. A 100 by 40 body with corner 5 and a = 10 gives 70 by 10; with
    // corner 12 the height is capped at 2.
    const auto inner = body.reduced (juce::jmin (halfW - 1.0f, cw + a), juce::jmin (halfH - 1.0f, ch + a));

    path.startNewSubPath (body.getX() + cw, body.getY());

    if (a > 0.0f && juce::Rectangle<float> (inner.getX(), maximumArea.getY(), inner.getWidth(),
                                            body.getY() - maximumArea.getY())
                        .contains (tip))
    {
        path.lineTo (tip.x - a, body.getY());
        path.lineTo (tip);
        path.lineTo (tip.x + a, body.getY());
    }

    path.lineTo (body.getRight() - cw, body.getY());
    if (roundCorners)
        lineAlongArc (path, {body.getRight() - cw, body.getY() + ch}, cw, ch, 0.0f,
                      juce::MathConstants<float>::halfPi);

    if (juce::Rectangle<float> (body.getRight(), inner.getY(), maximumArea.getRight() - body.getRight(),
                                inner.getHeight())
            .contains (tip))
    {
        path.lineTo (body.getRight(), tip.y - a);
        path.lineTo (tip);
        path.lineTo (body.getRight(), tip.y + a);
    }
    path.lineTo (body.getRight(), body.getBottom());

    if (juce::Rectangle<float> (inner.getX(), body.getBottom(), inner.getWidth(),
                                maximumArea.getBottom() - body.getBottom())
            .contains (tip))
    {
        // The bottom edge runs right to left, so the base point right of the tip comes first.
        path.lineTo (tip.x + a, body.getBottom());
        path.lineTo (tip);
        path.lineTo (tip.x - a, body.getBottom());
    }
    path.lineTo (body.getX(), body.getBottom());

    if (juce::Rectangle<float> (maximumArea.getX(), inner.getY(), body.getX() - maximumArea.getX(),
                                inner.getHeight())
            .contains (tip))
    {
        path.lineTo (body.getX(), tip.y + a);
        path.lineTo (tip);
        path.lineTo (body.getX(), tip.y - a);
    }
    path.lineTo (body.getX(), body.getY() + ch);

    // The arc starts at the left edge, where the sine is -1, and stops 0.05 short of a full turn;
    // closeSubPath draws the last piece to the starting point.
    if (roundCorners)
        lineAlongArc (path, {body.getX() + cw, body.getY() + ch}, cw, ch, 4.712389f, 6.2331853f);

    path.closeSubPath();
}
