/*
 * Composes two pictures for judging the artwork by eye: a grid of cells showing textures, smudges,
 * edge masks, clip art and the icon, and a mock board carrying up to twelve pictures. Both
 * functions shrink the textures to preview size, then build greyscale coverage planes and hand
 * them to layChalk, which blends a chalk colour into an image through a texture. Each layer is
 * blended into what is already there, so the slate or board colour has to come first, then haze,
 * then pictures.
 */
#include "ContactSheet.h"
#include "ArtFiles.h"
#include "ChalkArt.h"

#include <algorithm>
#include <cmath>

namespace art
{
namespace
{
constexpr int cell = 256, gap = 10;
const juce::Colour chalk (0xfff2efe6);
// The effect shows textures at 0.205 x the render scale; a 1200-pixel preview has scale ~1.17.
constexpr float previewTextureScale = 0.24f;

// Outline of a mask: gradient magnitude of a slightly blurred copy (what the effect's edge pass
// roughly gives).
Plane outlineOf (const Plane& mask)
{
    Plane soft = mask;
    blur (soft, 1, false);
    Plane edges (mask.width, mask.height);
    // The outermost rows and columns are left out because the differences read the neighbours on
    // both sides.
    for (int y = 1; y + 1 < mask.height; ++y)
        for (int x = 1; x + 1 < mask.width; ++x)
        {
            const float gx = soft.at (x + 1, y) - soft.at (x - 1, y),
                        gy = soft.at (x, y + 1) - soft.at (x, y - 1);
            // Full brightness is reached at a difference of about 0.45: 0.2 gives 0.44, while 0.65
            // would give 1.43 and is cut to 1.
            edges.at (x, y) = std::min (1.0f, 2.2f * std::sqrt (gx * gx + gy * gy));
        }
    return edges;
}

// A picture laid on the board as the effect would: faint fill (mask x 0.65) and bright outline.
void chalkPicture (juce::Image& board, const juce::Image& picture, juce::Rectangle<int> area,
                   const Plane& texture, const Plane& edgeTexture, float strength)
{
    const Plane mask = resized (greyOf (picture), area.getWidth(), area.getHeight());
    Plane fill = mask;
    scaleAndOffset (fill, 0.65f, 0.0f);
    // Taken from the fill, not the mask, so the 0.65 scaling also weakens the gradients the
    // outline is made of.
    Plane outline = outlineOf (fill);
    scaleAndOffset (outline, 0.9f, 0.0f);
    // A clipped image shares its pixels with the board; the copy cuts that tie. layChalk counts
    // from the patch's own corner, so the area must lie inside the board for patch and mask to
    // line up.
    auto patch = board.getClippedImage (area).createCopy();
    const float f = strength * 0.7f + 0.2f;
    layChalk (patch, fill, texture, 1.0f, chalk, f);
    layChalk (patch, outline, edgeTexture, 1.0f, chalk, f);
    juce::Graphics (board).drawImageAt (patch, area.getX(), area.getY());
}

juce::Rectangle<int> cellAt (int column, int row)
{
    return {gap + column * (cell + gap), gap + row * (cell + gap), cell, cell};
}

// Crops to the top-left square of the shorter side before resizing, so a plane that is not square
// is cut rather than squashed.
void drawPlane (juce::Graphics& g, const Plane& p, juce::Rectangle<int> area)
{
    const int side = std::min (p.width, p.height);
    Plane square (side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            square.at (x, y) = p.at (x, y);
    g.drawImageAt (planeToImage (resized (square, area.getWidth(), area.getHeight())), area.getX(),
                   area.getY());
}

// Textures shrunk by area averaging to the size the effect uses in a preview.
std::vector<Plane> previewTextures (const std::vector<Plane>& textures)
{
    std::vector<Plane> small;
    // Order is kept, so index i means the same texture at both sizes. The cast drops the fraction:
    // 1024 pixels become 245.
    for (const auto& t : textures)
        small.push_back (resized (t, static_cast<int> (t.width * previewTextureScale),
                                  static_cast<int> (t.height * previewTextureScale)));
    return small;
}
} // namespace

juce::Image makeContactSheet (const std::vector<Plane>& texturesAtFullSize, const std::vector<Plane>& smudges,
                              const Plane& roundEdge, const Plane& squareEdge,
                              const std::vector<juce::Image>& clipArt, const juce::Image& icon)
{
    const auto textures = previewTextures (texturesAtFullSize);
    // Three fixed rows, the clip art rounded up to whole rows, and one row for the icon: 20
    // pictures give 3 + 3 + 1 = 7.
    const int columns = 8, rows = 3 + static_cast<int> ((clipArt.size() + columns - 1) / columns) + 1;
    juce::Image sheet (juce::Image::RGB, gap + columns * (cell + gap), gap + rows * (cell + gap), true,
                       juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff808080));

    for (size_t i = 0; i < textures.size(); ++i)
    {
        // Raw (a 512-pixel corner, halved), and as a chalk fill at preview scale.
        Plane corner (512, 512);
        // Reads a fixed 512 x 512 block, so each full-size texture must be at least that large
        // both ways.
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                corner.at (x, y) = texturesAtFullSize[i].at (x, y);
        drawPlane (g, corner, cellAt (static_cast<int> (i), 0));
        auto slate = makeSlate (cell, cell, 10 + i);
        Plane swatch (cell, cell);
        // Coverage rises from 0 at the cell's edge to 0.65 about 26 pixels in (0.2 x 128). The 128
        // is half of cell and has to change with it.
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                swatch.at (x, y) = 0.65f * smoothstep (0.0f, 0.2f, 1.0f - std::abs (x - 128.0f) / 128.0f) *
                                   smoothstep (0.0f, 0.2f, 1.0f - std::abs (y - 128.0f) / 128.0f);
        layChalk (slate, swatch, textures[i], 1.0f, chalk, 0.55f);
        g.drawImageAt (slate, cellAt (static_cast<int> (i), 1).getX(),
                       cellAt (static_cast<int> (i), 1).getY());
    }
    for (size_t i = 0; i < smudges.size(); ++i)
    {
        auto slate = makeSlate (cell, cell * 3 / 4, 20 + i);
        auto haze = resized (smudges[i], cell, cell * 3 / 4);
        // A 1 x 1 texture of value 1 wraps to 1 everywhere, so the smudge alone shapes the haze.
        // The strength is 0.45, twice that on the demo board.
        layChalk (slate, haze, Plane (1, 1, 1.0f), 1.0f, chalk, (0.25f * 0.5f + 0.1f) * 2.0f);
        g.drawImageAt (slate, cellAt (static_cast<int> (i), 2).getX(),
                       cellAt (static_cast<int> (i), 2).getY());
    }
    // The masks have fixed places in the smudge row, which leaves columns 0 to 5 for smudges.
    drawPlane (g, roundEdge, cellAt (6, 2));
    drawPlane (g, squareEdge, cellAt (7, 2));

    for (size_t i = 0; i < clipArt.size(); ++i)
    {
        const auto area = cellAt (static_cast<int> (i) % columns, 3 + static_cast<int> (i) / columns);
        auto slate = makeSlate (cell, cell, 30 + i);
        chalkPicture (slate, clipArt[i], slate.getBounds(), textures[i % textures.size()], textures.front(),
                      0.5f);
        g.drawImageAt (slate, area.getX(), area.getY());
    }
    g.drawImage (icon, cellAt (0, rows - 1).toFloat());
    return sheet;
}

juce::Image makeDemoBoard (const std::vector<Plane>& texturesAtFullSize, const Plane& smudge,
                           const std::vector<juce::Image>& clipArt)
{
    const auto textures = previewTextures (texturesAtFullSize);
    const int w = 1400, h = 1050;
    // Board grey (63) tinted a little towards green, smudge haze at strength 0.25.
    juce::Image board (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    board.clear (board.getBounds(),
                 juce::Colour (63, 63, 63).interpolatedWith (juce::Colour (42, 97, 43), 0.3f));
    layChalk (board, resized (smudge, w, h), Plane (1, 1, 1.0f), 1.0f, juce::Colours::white,
              0.25f * 0.5f + 0.1f);

    // A chalk border, as the board stage draws it through the first texture.
    Plane border (w, h);
    juce::Image borderShape (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (borderShape);
        g.setColour (juce::Colours::white);
        g.drawRoundedRectangle (juce::Rectangle<float> (30, 30, w - 60, h - 60), 40, 12);
    }
    layChalk (board, greyOf (borderShape), textures.front(), 1.0f, chalk, 0.75f);

    Random random (5);
    // Twelve fills the grid of 4 columns and 3 rows. Its 320-pixel step exceeds the largest side,
    // so pictures do not overlap.
    for (size_t i = 0; i < std::min<size_t> (clipArt.size(), 12); ++i)
    {
        const int side = 230 + random.below (80);
        const juce::Rectangle<int> area (80 + static_cast<int> (i % 4) * 320,
                                         70 + static_cast<int> (i / 4) * 320, side, side);
        chalkPicture (board, clipArt[i], area.constrainedWithin (board.getBounds()),
                      textures[(i * 3) % textures.size()], textures.front(), random.range (0.3f, 0.8f));
    }
    return board;
}
} // namespace art
