/*
 * Paints two sets of pictures in code: eight shadow pieces to go around a picture, and the startup
 * artwork. Each set is built at the first call and kept for later ones. Every shadow piece differs
 * only in its distance function, which a common falloff turns into the alpha of black pixels.
 */
#include "frame/CanvasArtwork.h"

#include <cmath>

namespace canvasart
{
namespace
{
constexpr int kPiece = 44;

// Shadow darkness at a distance (in piece pixels) from the picture's edge: a soft fall-off over
// the piece's width.
juce::uint8 shadowAlpha (float distance)
{
    // Distance 0 gives alpha 150, 22 gives 0.25 * 150, rounded to 38, and 44 or more gives 0. The
    // clamp matters in the corners, where distances reach about 61; without it the squared term
    // would grow again and darken the outer tip.
    const float t = juce::jlimit (0.0f, 1.0f, distance / static_cast<float> (kPiece));
    const float strength = (1.0f - t) * (1.0f - t);
    return static_cast<juce::uint8> (juce::roundToInt (strength * 150.0f));
}

// A piece whose shadow distance is given per pixel (x, y in 0..43).
template <typename Distance> juce::Image makePiece (Distance distance)
{
    juce::Image piece (juce::Image::ARGB, kPiece, kPiece, true);
    const juce::Image::BitmapData pixels (piece, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < kPiece; ++y)
        for (int x = 0; x < kPiece; ++x)
            pixels.setPixelColour (x, y, juce::Colour::fromRGBA (0, 0, 0, shadowAlpha (distance (x, y))));
    return piece;
}
} // namespace

const ShadowPieces& shadowPieces()
{
    static const ShadowPieces pieces = []
    {
        // Measuring from pixel centres gives distances of 0.5 to 43.5 in either direction, so
        // opposite sides mirror each other exactly.
        const auto centre = [] (int v) { return static_cast<float> (v) + 0.5f; };
        const float edge = static_cast<float> (kPiece);
        const auto corner = [&] (bool right, bool bottom)
        {
            return makePiece (
                [=] (int x, int y)
                {
                    // Distances run from the corner that touches the picture. In the top left
                    // piece that is the bottom right, where pixel (43, 43) has dx = dy = 0.5.
                    // Along its seam with an edge piece the distance is nearly the edge's own, so
                    // the shadow runs on without a visible step.
                    const float dx = right ? centre (x) : edge - centre (x);
                    const float dy = bottom ? centre (y) : edge - centre (y);
                    return std::sqrt (dx * dx + dy * dy);
                });
        };
        ShadowPieces p;
        p.topLeft = corner (false, false);
        p.topRight = corner (true, false);
        p.bottomLeft = corner (false, true);
        p.bottomRight = corner (true, true);
        // The bottom row lies against the picture and is darkest, alpha 147; the top row has faded
        // to 0.
        p.top = makePiece ([&] (int, int y) { return edge - centre (y); });
        p.bottom = makePiece ([&] (int, int y) { return centre (y); });
        p.left = makePiece ([&] (int x, int) { return edge - centre (x); });
        p.right = makePiece ([&] (int x, int) { return centre (x); });
        return p;
    }();
    return pieces;
}

juce::Image startupArtwork()
{
    // juce::Image shares its pixels when copied, so drawing into the returned image would change
    // the kept one too.
    static const juce::Image artwork = []
    {
        constexpr int size = 544;
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        const auto board = juce::Rectangle<float> (40.0f, 88.0f, 464.0f, 340.0f);
        g.setColour (juce::Colour (0xff7a5230));
        // The frame reaches 18 beyond the board on each side, so its bottom edge is at 428 + 18 =
        // 446, where the ledge begins.
        g.fillRoundedRectangle (board.expanded (18.0f), 14.0f);
        g.setColour (juce::Colour (0xff2f3b33));
        g.fillRoundedRectangle (board, 6.0f);

        // A chalk sketch of a mountain and a sun, and a chalk ledge with a stick of chalk.
        juce::Path hills;
        hills.startNewSubPath (80.0f, 380.0f);
        hills.lineTo (190.0f, 220.0f);
        hills.lineTo (250.0f, 300.0f);
        hills.lineTo (330.0f, 190.0f);
        hills.lineTo (460.0f, 380.0f);
        g.setColour (juce::Colour (0xe6f2f2ee));
        g.strokePath (
            hills, juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.drawEllipse (380.0f, 120.0f, 56.0f, 56.0f, 8.0f);
        g.setColour (juce::Colour (0xff5c3d22));
        g.fillRoundedRectangle (60.0f, 446.0f, 424.0f, 18.0f, 6.0f);
        g.setColour (juce::Colour (0xfff4f1e6));
        // Drawn after the ledge because the stick ends at 450 and covers the ledge's top 4 pixels.
        g.fillRoundedRectangle (340.0f, 434.0f, 90.0f, 16.0f, 6.0f);
        return image;
    }();
    return artwork;
}
} // namespace canvasart
