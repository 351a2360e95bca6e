/*
 * Paints the chalkboard's surface, a flat colour lightened through a grey smudge mask, and lays a
 * textured chalk border over it. There are two routes: paintBoard followed by drawBorder works
 * from whole masks, while paintBoardWithBorder makes the smudge and outline rows in small bands as
 * it goes. Both use BoardPaint for the surface and end in drawBorderRows, which blends over what
 * is already there, so the surface must be painted first. BoardPaint and BorderOutline are
 * prepared once and then only read, which lets several threads paint separate rows from the same
 * objects.
 */
#include "effects/chalkboard/BoardStage.h"

#include "effects/chalkboard/ChalkItemPass.h"
#include "imaging/ResamplingModes.h"
#include "imaging/kernels/ChalkPixels.h"
#include "imaging/kernels/MaskOps.h"
#include "imaging/kernels/ResizeGrayImage.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/TintPixel.h"
#include "imaging/PictureAllocationSeam.h"
#include "imaging/PixelArea.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace chalk
{
// Valid indices are 0 to 510. The table is a local static, so it is built once even when several
// painting threads ask for it together, and the pointer stays good for the rest of the program.
const float* overReciprocals()
{
    static const std::array<float, 511> table = []
    {
        std::array<float, 511> t{};
        // Starts at 1 to avoid dividing by zero; entry 0 keeps the value 0.
        for (int n = 1; n < 511; ++n)
            t[static_cast<size_t> (n)] = static_cast<float> (1.0 / n);
        return t;
    }();
    return table.data();
}

// Tints one dark grey pixel that carries the colour's alpha. The result depends on the two
// arguments alone, so one call serves the whole board.
SxPackedColor boardFill (SxPackedColor chalkboardColor, float strength)
{
    uint8_t pixel[4] = {static_cast<uint8_t> (sxAlpha (chalkboardColor)), 63, 63, 63};
    tintPixel (pixel, chalkboardColor, strength);
    return sxPackColor (pixel[kSxRedByte], pixel[kSxGreenByte], pixel[kSxBlueByte], pixel[kSxAlphaByte]);
}

// Screens the outline onto what the mask already holds, so existing marks are kept and never
// darkened. An empty mask is left alone.
void addBorderOutline (SxImageAlphaByte& mask, float inset, float width, float radius, float scale)
{
    if (mask.pixels == nullptr || mask.width <= 0 || mask.height <= 0)
        return;
    const auto i = static_cast<float> (sx::truncToInt (inset * 60.0f * scale));
    // The corner radius is a fraction of 45 percent of the shorter side: a mask of 1000 x 600
    // gives 450 and 270, so a radius of 0.5 means 135 pixels. BorderOutline repeats this
    // arithmetic, and the two must change together.
    const int shorter = std::min (sx::truncToInt (static_cast<float> (mask.width) * 0.45f),
                                  sx::truncToInt (static_cast<float> (mask.height) * 0.45f));
    auto draw = [&] (SxImageAlphaByte& target)
    {
        target.drawRect (
            SxBounds (i, i, static_cast<float> (mask.width - 2), static_cast<float> (mask.height - 2)), 0,
            255, static_cast<float> (shorter) * radius, width * 35.0f * scale);
    };
    uint8_t* q = mask.pixels;
    const size_t count = mask.pixelCount();
    // Screened onto zeros the outline stays as drawn: draw it in place.
    if (std::all_of (q, q + count, [] (uint8_t v) { return v == 0; }))
    {
        draw (mask);
        return;
    }
    SxImageAlphaByte outline (mask.width, mask.height);
    draw (outline);
    const uint8_t* t = outline.pixels;
    // A value of 100 under an outline of 128 becomes 100 + 128 * 155 / 255 = 177. The sum cannot
    // pass 255, since at most the remaining distance to 255 is added.
    for (size_t k = 0; k < count; ++k)
        q[k] = static_cast<uint8_t> (q[k] + t[k] * (255 - q[k]) / 255);
}

// maskRows begins at row y0, not at the top of the board, and its rows are exactly as wide as the
// board.
void drawBorderRows (SxImageRgbaBytes& board, const uint8_t* maskRows, int y0, int y1,
                     const SxImageAlphaByte* texture, SxPackedColor borderColor, float strength)
{
    if (board.pixels == nullptr || maskRows == nullptr)
        return;
    if (texture == nullptr || texture->pixels == nullptr || texture->width <= 0 || texture->height <= 0)
        texture = &untexturedChalk();
    const int r = chalkChannel (sxRed (borderColor));
    const int g = chalkChannel (sxGreen (borderColor));
    const int b = chalkChannel (sxBlue (borderColor));
    const int w = board.width;
    const int tw = texture->width, th = texture->height;
    const float* reciprocals = overReciprocals();
    for (int y = y0; y < y1; ++y)
    {
        const uint8_t* m = maskRows + static_cast<size_t> (y - y0) * static_cast<size_t> (w);
        // The texture row comes from the board's own y, not from the place within the band, so the
        // tiling has no seams however the rows are divided among threads.
        const uint8_t* t = texture->getRow (y % th);
        auto* out = reinterpret_cast<SxPackedColor*> (board.getRow (y));
        for (int x = 0, tx = 0; x < w; ++x, tx = tx + 1 == tw ? 0 : tx + 1)
        {
            // Pixels outside the outline keep what was painted before.
            if (m[x] == 0)
                continue;
            const int a = scaleToByte (product8 (m[x], t[tx]), strength);
            out[x] = over (r, g, b, a, out[x], reciprocals);
        }
    }
}

void drawBorder (SxImageRgbaBytes& board, const SxImageAlphaByte& mask, const SxImageAlphaByte* texture,
                 SxPackedColor borderColor, float strength)
{
    if (board.pixels == nullptr || mask.pixels == nullptr)
        return;
    // Only the area common to both is drawn; board rows below a shorter mask stay untouched.
    const int w = std::min (board.width, mask.width);
    const int h = std::min (board.height, mask.height);
    if (mask.width == board.width)
    {
        sx::parallelFor (0, h, 32,
                         [&] (int y0, int y1)
                         { drawBorderRows (board, mask.getRow (y0), y0, y1, texture, borderColor, strength); });
        return;
    }
    // A mask of another width: its rows copied into board-wide rows of zeros.
    sx::parallelFor (0, h, 32,
                     [&] (int y0, int y1)
                     {
                         // Each piece has its own buffer, so threads share no scratch. Columns
                         // beyond a narrower mask remain zero, which drawBorderRows skips, and a
                         // wider mask is cut off at the board's edge.
                         std::vector<uint8_t> rows;
                         sx::sizePicturePixels (rows, static_cast<size_t> (board.width) *
                                                          static_cast<size_t> (y1 - y0));
                         for (int y = y0; y < y1; ++y)
                             std::copy (mask.getRow (y), mask.getRow (y) + w,
                                        rows.data() + static_cast<size_t> (y - y0) * static_cast<size_t> (board.width));
                         drawBorderRows (board, rows.data(), y0, y1, texture, borderColor, strength);
                     });
}

// The grey copy is resized in place and handed to the caller, who owns it.
// BoardPaint::resizingSmudge avoids holding this board-sized mask.
SxImageAlphaByte* makeSmudgeMask (const SxImageRgbaBytes& smudge, int width, int height)
{
    auto* grey = greyOf (smudge);
    resizeGrayImage (*grey, width, height, SxResampling::bySize);
    return grey;
}

// A mask counts only if it is exactly w x h; otherwise the board gets the plain fill. The mask is
// kept by pointer and must outlive this object.
BoardPaint::BoardPaint (SxPackedColor fillColour, const SxImageAlphaByte* mask, float strength, int w, int h)
    : fill (fillColour), smudgeMask (mask), width (w), height (h)
{
    std::fill (std::begin (smudged), std::end (smudged), fill);
    smudge = mask != nullptr && mask->pixels != nullptr && mask->width == width && mask->height == height;
    if (smudge)
        makeSmudged (strength);
}

BoardPaint BoardPaint::resizingSmudge (SxPackedColor fill, const SxImageAlphaByte* smudgeGrey, float strength,
                                       int width, int height)
{
    // A null mask makes the constructor set up a plain fill, which is also the result returned
    // when the grey picture or the size is unusable.
    BoardPaint paint (fill, nullptr, strength, width, height);
    if (smudgeGrey == nullptr || smudgeGrey->pixels == nullptr || smudgeGrey->width <= 0 ||
        smudgeGrey->height <= 0 || width <= 0 || height <= 0)
        return paint;
    // The grey picture keeps its own size here, and paintRows resizes just the rows it needs. It
    // is borrowed, so it must live as long as the paint.
    paint.smudgeMask = smudgeGrey;
    paint.smudge = paint.resizes = true;
    paint.makeSmudged (strength);
    return paint;
}

// Works out the colour for each of the 256 mask values by running the real mask fill on a strip
// whose pixel v has mask value v. Painting then needs one table lookup per pixel.
void BoardPaint::makeSmudged (float strength)
{
    SxImageRgbaBytes results (256, 1);
    results.fill (fill);
    SxImageAlphaByte values (256, 1);
    for (int v = 0; v < 256; ++v)
        values.pixels[v] = static_cast<uint8_t> (v);
    // The white's opacity grows with strength, from 0.1 of full at strength 0 to 0.6 at strength
    // 1.
    results.fillThroughMask (sxPackColor (255, 255, 255, scaleToByte (255, strength * 0.5f + 0.1f)), values);
    std::copy (results.pixels, results.pixels + 256, smudged);
}

// The board must have the size the paint was made for. smudgeRows is scratch for (y1 - y0) rows of
// the board's width; threads must not share it, and with null a buffer is allocated when resizing
// needs one.
void BoardPaint::paintRows (SxImageRgbaBytes& board, int y0, int y1, uint8_t* smudgeRows) const
{
    const size_t w = static_cast<size_t> (board.width);
    SxPackedColor* out = board.pixels + static_cast<size_t> (y0) * w;
    const size_t count = static_cast<size_t> (y1 - y0) * w;
    if (!smudge)
    {
        std::fill (out, out + count, fill);
        return;
    }
    std::vector<uint8_t> own;
    if (resizes && smudgeRows == nullptr)
    {
        sx::sizePicturePixels (own, count);
        smudgeRows = own.data();
    }
    if (resizes)
        resizedGrayRows (*smudgeMask, width, height, SxResampling::bySize, y0, y1, smudgeRows);
    // Resized rows start at y0 already, whereas a ready mask covers the whole board and must be
    // entered y0 rows down.
    const uint8_t* m = resizes ? smudgeRows : smudgeMask->pixels + static_cast<size_t> (y0) * w;
    for (size_t k = 0; k < count; ++k)
        out[k] = smudged[m[k]];
}

void paintBoard (SxImageRgbaBytes& board, SxPackedColor fill, const SxImageAlphaByte* smudgeMask,
                 float strength)
{
    if (board.pixels == nullptr || board.width <= 0 || board.height <= 0)
        return;
    const BoardPaint paint (fill, smudgeMask, strength, board.width, board.height);
    // The pieces write separate rows and only read the paint, so they need no lock.
    sx::parallelFor (0, board.height, 32, [&] (int y0, int y1) { paint.paintRows (board, y0, y1); });
}

// A null outline paints the surface alone. The outline must have been made for this board's size,
// as its rows are used with the board's width.
void paintBoardWithBorder (SxImageRgbaBytes& board, const BoardPaint& paint, const BorderOutline* outline,
                           const SxImageAlphaByte* texture, SxPackedColor borderColor, float strength)
{
    if (board.pixels == nullptr || board.width <= 0 || board.height <= 0)
        return;
    // A piece goes a few rows at a time, so that the outline's rows need only a small scratch
    // band (one thread painting the whole board would otherwise hold a mask of the board's size)
    // and the rows just painted are still in the cache when the border goes over them.
    constexpr int bandRows = 32;
    sx::parallelPieces (0, board.height, 16,
                        [&] (int y0, int y1)
                        {
                            // A piece shorter than 32 rows gets a buffer of just its own height.
                            const size_t bandBytes =
                                static_cast<size_t> (board.width) * static_cast<size_t> (std::min (bandRows, y1 - y0));
                            std::vector<uint8_t> rows, smudgeRows;
                            if (outline != nullptr)
                                sx::sizePicturePixels (rows, bandBytes);
                            if (paint.resizesSmudge())
                                sx::sizePicturePixels (smudgeRows, bandBytes);
                            // A piece of 70 rows goes as 0 to 32, 32 to 64 and 64 to 70, reusing
                            // the same buffers.
                            for (int b0 = y0; b0 < y1; b0 += bandRows)
                            {
                                const int b1 = std::min (y1, b0 + bandRows);
                                paint.paintRows (board, b0, b1, smudgeRows.empty() ? nullptr : smudgeRows.data());
                                if (outline == nullptr)
                                    continue;
                                // drawRows clears its rows first, so nothing of the previous band
                                // is left in the reused buffer.
                                outline->drawRows (rows.data(), b0, b1);
                                drawBorderRows (board, rows.data(), b0, b1, texture, borderColor, strength);
                            }
                        });
}

namespace
{
// An edge-table filler that keeps the red byte of what the framework's solid-colour filler
// (SolidColour<PixelARGB>) leaves in an image of transparent black, for the rows y0.. of the
// table in rows (width bytes a row). The table visits each pixel at most once, so every pixel it
// touches starts at zero: each of the filler's cases (a pixel at a level, a full pixel, a line at
// a level, a full line) gives a red that depends only on the level, worked out once by the
// framework's own pixel operations on a zero pixel.
struct OutlineRows
{
    uint8_t* rows;
    int width, y0;
    const uint8_t* pixelAt; // 256 levels
    const uint8_t* lineAt;  // 256 levels
    uint8_t* line = nullptr;

    // The table announces each row before its pixels, and the handlers below write through the
    // pointer set here. Rows above y0 would land before the buffer, so drawRows limits the table
    // to the band.
    void setEdgeTableYPos (int y) { line = rows + static_cast<size_t> (y - y0) * static_cast<size_t> (width); }
    void handleEdgeTablePixel (int x, int level) const { line[x] = pixelAt[level & 255]; }
    void handleEdgeTablePixelFull (int x) const { line[x] = pixelAt[255]; }
    // Runs have a table of their own because the framework computes them by another sequence of
    // operations than single pixels, and the rounding may differ.
    void handleEdgeTableLine (int x, int n, int level) const
    {
        std::fill (line + x, line + x + n, lineAt[level & 255]);
    }
    void handleEdgeTableLineFull (int x, int n) const { std::fill (line + x, line + x + n, lineAt[255]); }
};

struct OutlineLevels
{
    uint8_t pixel[256], line[256];

    OutlineLevels()
    {
        const juce::PixelARGB colour = juce::Colour (uint8_t (255), uint8_t (255), uint8_t (255)).getPixelARGB();
        for (int level = 0; level < 256; ++level)
        {
            juce::PixelARGB single (0, 0, 0, 0);
            // The full level goes through the blend without an extra alpha, as a full pixel does
            // in the framework's filler.
            if (level == 255)
                single.blend (colour);
            else
                single.blend (colour, static_cast<juce::uint32> (level));
            pixel[level] = single.getRed();

            auto p = colour;
            p.multiplyAlpha (level);
            juce::PixelARGB run (0, 0, 0, 0);
            // A run that is still opaque after the multiplication is written outright rather than
            // blended.
            if (p.getAlpha() >= 0xff)
                run.set (p);
            else
                run.blend (p);
            line[level] = run.getRed();
        }
    }
};

const OutlineLevels& outlineLevels()
{
    // Built on first use; the language makes this initialisation safe when several threads draw
    // their first band at once.
    static const OutlineLevels levels;
    return levels;
}

// A rectangle cut to the rows [y0, y1): only top and height change, and a cut edge lands on the
// whole row number (for positions below 2^24 the sums come out exact or within rounding of it).
juce::Rectangle<float> rowsOf (const juce::Rectangle<float>& r, int y0, int y1)
{
    // A strip from 10 to 50 in the band 32 to 64 keeps top 32 and height 18.
    const float top = std::max (r.getY(), static_cast<float> (y0));
    const float bottom = std::min (r.getBottom(), static_cast<float> (y1));
    // An uncut rectangle is returned as it came, so its height is not rounded again by a
    // subtraction.
    if (top == r.getY() && bottom == r.getBottom())
        return r;
    // The empty rectangle is ignored by the list in drawRows, which stays empty if no strip
    // reaches the band.
    if (bottom <= top)
        return {};
    return {r.getX(), top, r.getWidth(), bottom - top};
}
} // namespace

BorderOutline::BorderOutline (int w, int h, float inset, float lineWidth, float radius, float scale)
    : width (w), height (h)
{
    // The geometry of addBorderOutline and of SxImageAlphaByte::drawRect.
    const auto i = static_cast<float> (sx::truncToInt (inset * 60.0f * scale));
    const int shorter = std::min (sx::truncToInt (static_cast<float> (w) * 0.45f),
                                  sx::truncToInt (static_cast<float> (h) * 0.45f));
    const float cornerRadius = static_cast<float> (shorter) * radius;
    const float line = lineWidth * 35.0f * scale;
    const float l = i, t = i;
    // The inset comes off once for each side. With a width of 1000 and an inset of 30, w0 is 969
    // and rw is 940, so the rectangle runs from 30 to 970 and leaves 30 on the right too.
    const int w0 = ::truncToInt (static_cast<float> (w - 2) - l + 1.0f);
    const int h0 = ::truncToInt (static_cast<float> (h - 2) - t + 1.0f);
    const auto rw = static_cast<float> (::truncToInt (static_cast<float> (w0) - l + 1.0f));
    const auto rh = static_cast<float> (::truncToInt (static_cast<float> (h0) - t + 1.0f));
    if (cornerRadius > 0.0f)
    {
        rounded = true;
        juce::Path p;
        // The stroke spreads half its width to either side of the path, so the path is moved in by
        // that half: a 10-pixel line at 30 follows 35 and covers 30 to 40.
        p.addRoundedRectangle (juce::Rectangle<float> (l + line / 2.0f, t + line / 2.0f, rw - line, rh - line),
                               cornerRadius);
        juce::PathStrokeType (line).createStrokedPath (stroke, p, juce::AffineTransform(), 1.0f);
        return;
    }
    // Each removal shrinks r, so the side strips run only between the top and bottom ones and no
    // corner is covered twice. A line as thick as the rectangle is high leaves just one strip.
    juce::Rectangle<float> r (l, t, rw, rh);
    strips.addWithoutMerging (r.removeFromTop (line));
    strips.addWithoutMerging (r.removeFromBottom (line));
    strips.addWithoutMerging (r.removeFromLeft (line));
    strips.addWithoutMerging (r.removeFromRight (line));
    // A single rectangle is filled by another route of the framework.
    splittable = strips.getNumRectangles() != 1;
}

// rows must hold width x (y1 - y0) bytes. It is cleared before anything else, so every early
// return below means a band without outline.
void BorderOutline::drawRows (uint8_t* rows, int y0, int y1) const
{
    const size_t count = static_cast<size_t> (width) * static_cast<size_t> (std::max (0, y1 - y0));
    std::fill (rows, rows + count, uint8_t (0));
    if (count == 0)
        return;
    const juce::Rectangle<int> image (0, 0, width, height);
    std::optional<juce::EdgeTable> table;
    if (rounded)
    {
        if (stroke.isEmpty() || !stroke.getBounds().getSmallestIntegerContainer().intersects (image))
            return;
        // The table is built for the band alone, so each band costs only its own rows.
        table.emplace (juce::Rectangle<int> (0, y0, width, y1 - y0), stroke, juce::AffineTransform());
    }
    else
    {
        juce::RectangleList<float> cut;
        for (const auto& r : strips)
            cut.addWithoutMerging (rowsOf (r, y0, y1));
        if (cut.isEmpty())
            return;
        table.emplace (cut);
        // What the framework's clip to the image does to the table.
        juce::RectangleList<int> outside (table->getMaximumBounds());
        // The list now holds what lies outside the image, if anything. This has to go because
        // OutlineRows writes without checking its columns, and a span past the edge would run into
        // another row.
        if (outside.subtract (juce::RectangleList<int> (image)))
            for (const auto& r : outside)
                table->excludeRectangle (r);
        // Only the level-0 row below the cut goes; the columns stay as they are.
        const auto bounds = table->getMaximumBounds();
        table->clipToRectangle (juce::Rectangle<int> (bounds.getX(), y0, bounds.getWidth(), y1 - y0));
    }
    if (table->isEmpty())
        return;
    const auto& levels = outlineLevels();
    // The row pointer stays null until the table announces its first row.
    OutlineRows filler{rows, width, y0, levels.pixel, levels.line};
    table->iterate (filler);
}
} // namespace chalk
