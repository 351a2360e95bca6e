#pragma once
// The canvas's own artwork, drawn once on first use and kept for the process: the eight pieces
// of the shadow frame around the picture (44 x 44 each, drawn at half size) and the start-up
// picture shown until the first photo arrives (544 x 544, shown at half size).
#include <juce_graphics/juce_graphics.h>

namespace canvasart
{
struct ShadowPieces
{
    juce::Image topLeft, topRight, bottomLeft, bottomRight, top, bottom, left, right;
};

const ShadowPieces& shadowPieces();
juce::Image startupArtwork();
} // namespace canvasart
