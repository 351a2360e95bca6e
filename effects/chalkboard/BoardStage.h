#pragma once
// The board stage at pixel level: the tinted board colour, the smudge, the border outline and its
// textured chalk. The effect's renderBoard strings these together (ChalkboardEffect.cpp).
#include "imaging/SxPackedColor.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;

namespace chalk
{
// The empty board's colour: the pixel (alpha of chalkboardColor, 63, 63, 63) tinted towards the
// colour by strength (tintPixel).
SxPackedColor boardFill (SxPackedColor chalkboardColor, float strength);

// The border outline screened into mask: a rectangle whose outer edge lies trunc (inset x 60 x
// scale) pixels inside every side, stroked (grey 255, nothing filled) with the line width
// width x 35 x scale and its corners bent by radius x the smaller of trunc (0.45 x mask width)
// and trunc (0.45 x mask height); each mask value q becomes q + trunc (T x (255 - q) / 255).
void addBorderOutline (SxImageAlphaByte& mask, float inset, float width, float radius, float scale);

// Puts the border chalk onto the board: the colour's red, green and blue become
// min (255, trunc (c x 0.6 + 102)); at every pixel with border mask value m the texture value t
// (tiled from the origin) gives alpha trunc (product (m, t) x strength) for the over rule. The mask
// has the board's size. A null texture draws untextured chalk. Rows are split across the cores.
void drawBorder (SxImageRgbaBytes& board, const SxImageAlphaByte& mask, const SxImageAlphaByte* texture,
                 SxPackedColor borderColor, float strength);

// The smudge as a mask of width x height: its grey (R + G + B) / 3 resized with resizeGrayImage
// quality 4. The caller owns it.
SxImageAlphaByte* makeSmudgeMask (const SxImageRgbaBytes& smudge, int width, int height);

// Paints the empty board: every pixel the fill colour, then, with a smudge mask (the board's
// size), opaque white of alpha trunc ((strength x 0.5 + 0.1) x 255) laid through it with
// fillThroughMask. As every pixel starts from the one fill colour, its result depends only on its
// mask value: the 256 possible results are made once, by fillThroughMask itself, and looked up.
// Rows are split across the cores.
void paintBoard (SxImageRgbaBytes& board, SxPackedColor fill, const SxImageAlphaByte* smudgeMask,
                 float strength);
} // namespace chalk
