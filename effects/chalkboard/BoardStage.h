#pragma once
// The board stage at pixel level: the tinted board colour, the smudge, the border outline and its
// textured chalk. The effect's renderBoard strings these together (ChalkboardEffect.cpp).
#include "imaging/SxPackedColor.h"

#include <juce_graphics/juce_graphics.h>

class SxImageAlphaByte;
class SxImageRgbaBytes;

namespace chalk
{
// Everything a painted board depends on, to tell whether a kept board can be used again.
struct BoardParameters
{
    int width = 0, height = 0;
    SxPackedColor fill = 0;
    juce::String smudge; // identifier of the smudge picture; empty: none
    float smudgeStrength = 0.0f;
    struct Border
    {
        SxPackedColor colour = 0;
        float strength = 0.0f, inset = 0.0f, lineWidth = 0.0f, radius = 0.0f, scale = 0.0f;
        int textureWidth = 0, textureHeight = 0;
        bool operator== (const Border&) const = default;
    } border; // all zero: no border
    bool operator== (const BoardParameters&) const = default;
};

// The empty board's colour: the pixel (alpha of chalkboardColor, 63, 63, 63) tinted towards the
// colour by strength (tintPixel).
SxPackedColor boardFill (SxPackedColor chalkboardColor, float strength);

// The border outline screened into mask: a rectangle whose outer edge lies trunc (inset x 60 x
// scale) pixels inside every side, stroked (grey 255, nothing filled) with the line width
// width x 35 x scale and its corners bent by radius x the smaller of trunc (0.45 x mask width)
// and trunc (0.45 x mask height); each mask value q becomes q + trunc (T x (255 - q) / 255).
void addBorderOutline (SxImageAlphaByte& mask, float inset, float width, float radius, float scale);

// The outline addBorderOutline screens into a mask of width x height, as it comes out on an all-zero
// mask, drawn a band of rows at a time: the framework's edge table for the band's rows is the table
// of the whole mask cut to them, so bands drawn separately, on any threads, give the same bytes
// as the whole outline drawn at once. Drawing nothing (the red of the line drawn onto black) depends
// only on each pixel's coverage, so only the line is drawn. An outline whose straight form is
// a single rectangle (a line as thick as the rectangle) is not split: exact() is false and the
// caller draws it with addBorderOutline.
class BorderOutline
{
public:
    BorderOutline (int width, int height, float inset, float lineWidth, float radius, float scale);

    bool exact() const { return splittable; }
    // Writes rows [y0, y1) of the outline into rows (width bytes a row, back to back).
    void drawRows (uint8_t* rows, int y0, int y1) const;

private:
    int width, height;
    bool rounded = false, splittable = true;
    juce::Path stroke;                  // the stroked outline (rounded corners)
    juce::RectangleList<float> strips;  // the four strips of the square outline
};

// Puts the border chalk onto the board: the colour's red, green and blue become
// min (255, trunc (c x 0.6 + 102)); at every pixel with border mask value m the texture value t
// (tiled from the origin) gives alpha trunc (product (m, t) x strength) for the over rule. The mask
// has the board's size. A null texture draws untextured chalk. Rows are split across the cores.
void drawBorder (SxImageRgbaBytes& board, const SxImageAlphaByte& mask, const SxImageAlphaByte* texture,
                 SxPackedColor borderColor, float strength);

// drawBorder over the rows [y0, y1) of board, with the mask's matching rows in maskRows (board
// width bytes a row, back to back).
void drawBorderRows (SxImageRgbaBytes& board, const uint8_t* maskRows, int y0, int y1,
                     const SxImageAlphaByte* texture, SxPackedColor borderColor, float strength);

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

// paintBoard in pieces: the 256 possible board pixels worked out once, then any rows painted.
class BoardPaint
{
public:
    BoardPaint (SxPackedColor fill, const SxImageAlphaByte* smudgeMask, float strength, int width, int height);
    // The same board with the smudge given by its grey at the picture's own size (the grey
    // makeSmudgeMask resizes): each call of paintRows resizes just its own rows of it, so the mask
    // at the board's size is never held whole.
    static BoardPaint resizingSmudge (SxPackedColor fill, const SxImageAlphaByte* smudgeGrey, float strength,
                                      int width, int height);

    // Rows [y0, y1) of the board. smudgeRows, when given, is the scratch for the resized smudge's
    // rows (width x (y1 - y0) bytes); otherwise paintRows makes its own when it needs one.
    void paintRows (SxImageRgbaBytes& board, int y0, int y1, uint8_t* smudgeRows = nullptr) const;
    bool resizesSmudge() const { return smudge && resizes; }

private:
    void makeSmudged (float strength);

    SxPackedColor fill;
    const SxImageAlphaByte* smudgeMask;
    bool smudge, resizes = false;
    int width, height;
    SxPackedColor smudged[256];
};

// The whole board painted into board in one pass over bands of rows (split across the cores):
// paintBoard, then, when outline is given, drawBorder through it. The same bytes as those calls
// with the outline's mask.
void paintBoardWithBorder (SxImageRgbaBytes& board, const BoardPaint& paint, const BorderOutline* outline,
                           const SxImageAlphaByte* texture, SxPackedColor borderColor, float strength);
} // namespace chalk
