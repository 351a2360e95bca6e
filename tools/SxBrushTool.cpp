/*
 * Turns pointer presses, drags and releases into brush strokes. The base tool stamps dabs into a
 * mask its callback supplies, while the line tool hands segments to its own callback and keeps the
 * list of points for the end of the stroke. A press sets lastPoint, from which later drags measure
 * the dab spacing, so the events must come in the order press, drag, release. Spacing and redraw
 * areas are read from the current brush, which is replaced whenever size or opacity changes.
 */
#include "tools/SxBrushTool.h"

#include "imaging/FrameworkImage.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/BrushDabs.h"
#include "imaging/kernels/KernelMath.h"
#include "model/LayerHost.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// The dark ring is 4 wide and the white one on the same ellipse 2 wide, so a dark edge of 1 pixel
// stays on both sides of the white and the cursor shows on light and dark pictures.
juce::Image ringCursorPicture (int diameter)
{
    juce::Image picture (juce::Image::ARGB, diameter, diameter, true);
    juce::Graphics g (picture);
    // Strokes are centred on the ellipse: for a diameter of 40 it spans 2 to 38, and the 4 pixel
    // stroke reaches exactly 0 and 40.
    const float side = static_cast<float> (diameter - 4);
    g.setColour (juce::Colour (0, 0, 0).withAlpha (static_cast<juce::uint8> (100)));
    g.drawEllipse (2.0f, 2.0f, side, side, 4.0f);
    g.setColour (juce::Colours::white);
    g.drawEllipse (2.0f, 2.0f, side, side, 2.0f);
    return picture;
}

juce::Image footprintPicture (const SxImageAlphaByte& mask)
{
    // An empty mask still gives a 1 x 1 transparent picture, since an image needs a positive size.
    juce::Image picture (juce::Image::ARGB, std::max (mask.width, 1), std::max (mask.height, 1), true);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const auto v = mask.get (x, y);
            // Weak coverage is drawn grey and the rest white, with the mask value as alpha: 40
            // gives grey 150 at alpha 40, and 200 gives white at alpha 200.
            const juce::uint8 c = v <= 55 ? 150 : 255;
            picture.setPixelAt (x, y, juce::Colour (c, c, c, v));
        }
    return picture;
}

float distanceOf (const SxPenPoint& a, const SxPenPoint& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt (dx * dx + dy * dy);
}
} // namespace

//--------------------------------------------------------------------------------------------------
// SxBrushTool

SxBrushTool::SxBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                          const juce::Image& selectedPicture, bool eraseMode)
    : SxTool (name, normal, over, selectedPicture), erase (eraseMode)
{
    // These literals repeat the default size and opacity of the class and must change with them.
    // From here on brush is not null, which the other methods rely on when they dereference it
    // untested.
    rebuildBrush (40.0f, 0.5f);
}

SxBrushTool::~SxBrushTool() = default;

// Replaces the brush object, so a pointer taken earlier from getBrush() is invalid afterwards. The
// size and opacity fields stay as they are, which lets a brush fitted to the zoom differ from the
// setting.
void SxBrushTool::rebuildBrush (float brushSize, float brushOpacity)
{
    brush = std::make_unique<SxBrush> (brushSize, softness, brushOpacity);
    brush->rebuildMask();
}

void SxBrushTool::setBrushOpacity (float newOpacity)
{
    opacity = newOpacity;
    rebuildBrush (std::trunc (size), opacity);
    if (selected && document != nullptr)
        updateMouseCursor();
}

void SxBrushTool::setBrushSize (float newSize)
{
    // The full value is kept and only the brush gets the truncated one: 12.7 builds a brush of 12,
    // while getBrushSize() and the ring cursor still use 12.7.
    size = newSize;
    rebuildBrush (std::trunc (size), opacity);
    if (selected && document != nullptr)
        updateMouseCursor();
}

// Size 40, softness 1 and zoom 1 give f = 0.85, a truncated 34 and so a side of 68 pixels.
int SxBrushTool::ringCursorDiameter (float brushSize, float brushSoftness, float zoom)
{
    const float share = 0.15f * brushSoftness;
    const float f = share < 0.0f ? 1.0f : 1.0f - std::min (share, 0.15f);
    return 2 * sx::truncToInt (f * (brushSize * zoom));
}

void SxBrushTool::updateMouseCursor()
{
    if (document == nullptr || !selected)
        return;
    const float z = viewConstantSize ? 1.0f : document->getZoom();
    auto& canvas = document->asComponent();
    if (ringCursor)
    {
        const int d = ringCursorDiameter (size, softness, z);
        // A tiny brush truncates to 0 (size 1, softness 1, zoom 1 gives 0.85), and no ring can be
        // drawn in a picture without sides.
        if (d < 1)
        {
            canvas.setMouseCursor (juce::MouseCursor::CrosshairCursor);
            return;
        }
        const int hot = sx::truncToInt (static_cast<float> (d) * 0.25f + 2.0f);
        // The scale of 2 halves the size on screen: a picture of 68 pixels covers 34.
        canvas.setMouseCursor (juce::MouseCursor (juce::ScaledImage (ringCursorPicture (d), 2.0), {hot, hot}));
        return;
    }
    const SxImageAlphaByte* m = brush->getMaskAtScale (z);
    const auto picture = footprintPicture (*m);
    canvas.setMouseCursor (juce::MouseCursor (picture, picture.getWidth() / 2, picture.getHeight() / 2));
}

void SxBrushTool::setSelected (bool shouldBeSelected)
{
    // updateMouseCursor() tests whether the tool is selected, so the base class gets the new state
    // first.
    SxTool::setSelected (shouldBeSelected);
    updateMouseCursor();
}

// Measured on the built mask and not taken from the size setting, so spacing and redraw areas
// follow the brush that really paints.
int SxBrushTool::footprintWidth() const
{
    return brush->getMaskAtScale (1.0f)->width;
}

SxBounds SxBrushTool::areaAround (const SxPenPoint& p, int extra) const
{
    // The half width is an integer division: width 9 with extra 1 gives 5, so a point at (20, 30)
    // yields the area (15, 25) to (25, 35).
    const float half = static_cast<float> (footprintWidth() / 2 + extra);
    return {p.x - half, p.y - half, p.x + half, p.y + half};
}

float SxBrushTool::spacingFor (SxBrushToolCallback* callback) const
{
    const auto w = static_cast<float> (footprintWidth());
    // A footprint 40 wide gives a spacing of 8. An empty footprint gives 0, which the drag code
    // handles by drawing at the pointer itself.
    return callback != nullptr ? callback->getDabSpacing (w) : w / 5.0f;
}

void SxBrushTool::fitBrushToZoom (float pressure)
{
    if (!viewConstantSize || document == nullptr)
        return;
    // Dividing by the zoom turns canvas pixels into picture pixels: size 40 at zoom 2 becomes 20.
    const float target = std::trunc (size / document->getZoom());
    if (target == brush->size)
        return;
    rebuildBrush (target, opacity * pressure);
    updateMouseCursor();
}

SxPenPoint SxBrushTool::picturePoint (const juce::MouseEvent& e) const
{
    const SxPenPoint p = penPointFromEvent (e);
    return document != nullptr ? document->toImagePoint (p) : p;
}

int SxBrushTool::pointerCount() const
{
    // Without a canvas the count is 0, so presses and drags paint nothing.
    return document != nullptr ? static_cast<int> (document->getPointerEvents().size()) : 0;
}

void SxBrushTool::requestRender (const SxBounds& area)
{
    getLayerHost().renderArea (&area, false);
}

// Base stroke mode: dabs straight into the callback's mask.
void SxBrushTool::baseDab (const SxPenPoint& p, float pressure)
{
    // The mask belongs to the callback and is asked for again at each dab; null means that nothing
    // is stamped.
    SxImageAlphaByte* target = brushCallback != nullptr ? brushCallback->getBrushMask() : nullptr;
    if (target == nullptr)
        return;
    const SxDabPoint at{p.x, p.y, 1.0f};
    if (erase)
    {
        eraseBrushDab (*target, nullptr, at, *brush, opacity * 0.35f * pressure);
        return;
    }
    float level = opacity * 255.0f * pressure;
    if (level <= 1.0f)
        level *= 255.0f;
    // Clamped before the cast, as converting a float outside 0 to 255 to a byte is undefined.
    // Opacity 0.5 at full pressure gives 127.5 and is stamped as 127.
    stampBrushDab (*target, nullptr, at, static_cast<uint8_t> (std::clamp (level, 0.0f, 255.0f)), *brush, 1.0f);
}

void SxBrushTool::canvasMouseDown (const juce::MouseEvent& e)
{
    const int count = pointerCount();
    if (count == 2)
    {
        // Stays set until no pointer is down, so the finger left over after a pinch does not start
        // to paint.
        twoPointerGesture = true;
        SxTool::canvasMouseDown (e);
    }
    if (count != 1 || twoPointerGesture || brushCallback == nullptr)
        return;
    strokePressed = true;
    dabbedSincePress = false;
    // Comes before the dab and the area, which both use the brush that this call may replace.
    fitBrushToZoom (e.pressure);
    // lastPoint is kept in the callback's transformed coordinates; a drag must transform its point
    // as well before the two are compared.
    lastPoint = brushCallback->transformPoint (picturePoint (e));
    baseDab (lastPoint, e.pressure);
    requestRender (areaAround (lastPoint, 1));
}

void SxBrushTool::canvasMouseDrag (const juce::MouseEvent& e)
{
    const int count = pointerCount();
    if (count == 2)
        SxTool::canvasMouseDrag (e);
    if (count != 1 || twoPointerGesture || brushCallback == nullptr)
        return;
    const SxPenPoint c = brushCallback->transformPoint (picturePoint (e));
    const float d = distanceOf (lastPoint, c);
    const float spacing = spacingFor (brushCallback);
    if (!(d >= spacing))
        return;
    SxBounds area;
    // A distance of 20 with spacing 8 gives n = 2 and dabs at 8 and 16. After the test above, n is
    // below 1 only if the spacing is not positive, so the loop never divides by a zero distance.
    const int n = spacing > 0.0f ? static_cast<int> (d / spacing) : 0;
    if (n < 1)
    {
        baseDab (c, e.pressure);
        area = areaAround (c, 1);
    }
    for (int i = 1; i <= n; ++i)
    {
        SxPenPoint q = c;
        q.x = lastPoint.x + (c.x - lastPoint.x) / d * spacing * static_cast<float> (i);
        q.y = lastPoint.y + (c.y - lastPoint.y) / d * spacing * static_cast<float> (i);
        baseDab (q, e.pressure);
        area = unionOfBounds (area, areaAround (q, 1));
    }
    lastPoint = c;
    dabbedSincePress = true;
    requestRender (area);
}

void SxBrushTool::canvasMouseUp (const juce::MouseEvent& e)
{
    const int count = pointerCount();
    if (count == 1)
        SxTool::canvasMouseUp (e);
    if (count == 0 && !twoPointerGesture && brushCallback != nullptr)
    {
        strokePressed = false;
        // No drag reached a full spacing: the release point gets a dab of its own, besides the one
        // stamped at the press.
        if (!dabbedSincePress)
        {
            lastPoint = brushCallback->transformPoint (picturePoint (e));
            baseDab (lastPoint, e.pressure);
            requestRender (areaAround (lastPoint, 1));
        }
        brushCallback->strokeFinished (this);
    }
    // Cleared after the stroke test above; otherwise the last release of a pinch would count as
    // the end of a stroke.
    if (count == 0)
        twoPointerGesture = false;
}

void SxBrushTool::paintOverlay (juce::Graphics& g, const SxBounds& pictureRect)
{
    SxImageAlphaByte* mask = brushCallback != nullptr ? brushCallback->getBrushMask() : nullptr;
    if (strokePressed && mask != nullptr && document != nullptr && mask->width > 0 && mask->height > 0)
    {
        // The stroke's mask in red over the picture; not drawn without memory for it.
        juce::Image red;
        try
        {
            red = sx::makeFrameworkImage (juce::Image::ARGB, mask->width, mask->height, true);
        }
        catch (const std::bad_alloc&)
        {
            paintExtraOverlay (g, pictureRect);
            return;
        }
        for (int y = 0; y < mask->height; ++y)
            for (int x = 0; x < mask->width; ++x)
                red.setPixelAt (x, y, juce::Colour ((juce::uint8) 255, (juce::uint8) 0, (juce::uint8) 0, (juce::uint8) mask->get (x, y)));
        // Two opposite corners of the mask are mapped to the canvas and the red image is stretched
        // between them, so it follows the zoom and the scroll position.
        const SxPoint a = document->toScreenPoint ({0.0f, 0.0f});
        const SxPoint b = document->toScreenPoint (
            {static_cast<float> (mask->width), static_cast<float> (mask->height)});
        g.drawImage (red, juce::Rectangle<float> (a.x, a.y, b.x - a.x, b.y - a.y));
    }
    paintExtraOverlay (g, pictureRect);
}

//--------------------------------------------------------------------------------------------------
// SxBrushLineTool

SxBrushLineTool::SxBrushLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                  const juce::Image& selectedPicture, bool eraseMode)
    : SxBrushTool (name, normal, over, selectedPicture, eraseMode)
{
}

void SxBrushLineTool::setSelected (bool shouldBeSelected)
{
    SxBrushTool::setSelected (shouldBeSelected);
    updateMouseCursor();
}

bool SxBrushLineTool::rendersDuringStroke() const
{
    return lineCallback != nullptr && lineCallback->shouldRenderDuringStroke();
}

// The first point of a stroke comes with from equal to to. The point joins the list after the
// callback has run and also without a callback.
void SxBrushLineTool::drawPoint (const SxPenPoint& to, const SxPenPoint& from)
{
    if (lineCallback != nullptr)
        lineCallback->drawSegment (this, to, from, *brush, erase);
    strokePoints.push_back (to);
}

// From (0, 0) to (20, 0) with spacing 8 this draws at 8 and 16 and leaves lastPoint at 16. The
// remaining 4 count towards the next event, so the spacing stays even across events.
void SxBrushLineTool::stepToward (const SxPenPoint& target, const SxPenPoint& pen, SxBounds& area)
{
    const SxPenPoint from = lastPoint;
    const float d = distanceOf (from, target);
    const float s = spacing();
    const int n = s > 0.0f ? static_cast<int> (d / s) : 0;
    if (n < 1)
    {
        drawPoint (target, lastPoint);
        area = unionOfBounds (area, areaAround (target, 3));
        lastPoint = target;
        return;
    }
    const float ux = (target.x - from.x) / d * s, uy = (target.y - from.y) / d * s;
    SxPenPoint previous = lastPoint;
    for (int i = 1; i <= n; ++i)
    {
        // Each point is computed from the start and not from the previous point, so rounding
        // errors do not add up.
        SxPenPoint q (from.x + static_cast<float> (i) * ux, from.y + static_cast<float> (i) * uy);
        copyPenValues (q, pen);
        drawPoint (q, previous);
        area = unionOfBounds (area, areaAround (q, 3));
        previous = q;
    }
    lastPoint = previous;
}

void SxBrushLineTool::canvasMouseDown (const juce::MouseEvent& e)
{
    strokeActive = true;
    strokeStarted = false;
    const int count = pointerCount();
    if (count == 2)
    {
        twoPointerGesture = true;
        SxTool::canvasMouseDown (e);
    }
    if (count != 1 || twoPointerGesture)
        return;
    fitBrushToZoom (e.pressure);
    lastPoint = picturePoint (e);
    // The points of a finished stroke stay readable through getStrokePoints() until the next
    // press.
    strokePoints.clear();
    if (rendersDuringStroke())
        requestRender (areaAround (lastPoint, 3));
}

void SxBrushLineTool::canvasMouseDrag (const juce::MouseEvent& e)
{
    const int count = pointerCount();
    if (count == 2)
        SxTool::canvasMouseDrag (e);
    if (count != 1 || twoPointerGesture)
        return;
    const SxPenPoint c = picturePoint (e);
    SxBounds area = areaAround (c, 3);
    const float d = distanceOf (lastPoint, c);
    if (!(d >= spacing()))
    {
        // Still within one spacing of the press: the first dab keeps the strongest pressure.
        if (strokeActive && !strokeStarted)
        {
            // The position stays at the press while the weight only grows: 0.2, 0.6, 0.4 leaves
            // 0.6. The extra values follow the latest event.
            lastPoint.weight = std::max (lastPoint.weight, c.weight);
            lastPoint.extra1 = c.extra1;
            lastPoint.extra2 = c.extra2;
            lastPoint.extra3 = c.extra3;
        }
    }
    else if (!strokeStarted)
    {
        // Draws the press point only and leaves lastPoint there, so no distance is lost. With
        // spacing 8, an event at 10 draws the point at 0, and the next one at 18 draws 8 and 16.
        drawPoint (lastPoint, lastPoint);
        strokeStarted = true;
    }
    else
        stepToward (c, c, area);
    if (rendersDuringStroke())
        requestRender (area);
}

void SxBrushLineTool::canvasMouseUp (const juce::MouseEvent& e)
{
    const bool wasActive = strokeActive, wasStarted = strokeStarted;
    strokeActive = strokeStarted = false;
    const int count = pointerCount();
    if (count == 1)
        SxTool::canvasMouseUp (e);
    if (count == 0 && !twoPointerGesture && (wasActive || wasStarted))
    {
        SxPenPoint c = picturePoint (e);
        // The values of the release event are dropped in favour of those in lastPoint, which for a
        // click hold the highest weight seen.
        copyPenValues (c, lastPoint);
        lastPoint = c;
        if (!wasStarted)
            drawPoint (c, c);
        // The list holds at least one point here. The callback gets a pointer into the tool's own
        // vector, whose contents the next stroke clears.
        if (lineCallback != nullptr)
            lineCallback->strokeEnded (this, strokePoints.data(), static_cast<int> (strokePoints.size()));
        if (rendersDuringStroke())
            requestRender (areaAround (c, 3));
    }
    if (count == 0)
        twoPointerGesture = false;
}

void SxBrushLineTool::paintOverlay (juce::Graphics& g, const SxBounds&)
{
    if (lineCallback != nullptr)
        lineCallback->paintToolOverlay (this, g, nullptr); // the effect finds the canvas itself
}

void SxBrushLineTool::beginStrokeAt (int x, int y)
{
    strokeActive = true;
    strokeStarted = false;
    const SxPenPoint s = document != nullptr
                             ? document->toImagePoint (SxPenPoint (static_cast<float> (x), static_cast<float> (y)))
                             : SxPenPoint (static_cast<float> (x), static_cast<float> (y));
    lastPoint = s;
    strokePoints.clear();
    // Unlike a pointer press, this draws the first point at once, as no later pressure is waited
    // for.
    drawPoint (s, s);
    if (rendersDuringStroke())
        requestRender (areaAround (s, 3));
}

void SxBrushLineTool::continueStrokeTo (int x, int y)
{
    const SxPenPoint c = document != nullptr
                             ? document->toImagePoint (SxPenPoint (static_cast<float> (x), static_cast<float> (y)))
                             : SxPenPoint (static_cast<float> (x), static_cast<float> (y));
    SxBounds area = areaAround (c, 3);
    // Shorter moves draw nothing and leave lastPoint alone, so small steps away from it add up
    // until one spacing is reached.
    if (distanceOf (lastPoint, c) >= spacing())
    {
        stepToward (c, SxPenPoint(), area);
        strokeStarted = true;
    }
    if (rendersDuringStroke())
        requestRender (area);
}

void SxBrushLineTool::endStrokeAt (int x, int y)
{
    strokeActive = strokeStarted = false;
    lastPoint = document != nullptr
                    ? document->toImagePoint (SxPenPoint (static_cast<float> (x), static_cast<float> (y)))
                    : SxPenPoint (static_cast<float> (x), static_cast<float> (y));
    // The end position is not drawn; the stroke ends at the last spaced point.
    if (lineCallback != nullptr)
        lineCallback->strokeEnded (this, strokePoints.data(), static_cast<int> (strokePoints.size()));
    if (rendersDuringStroke())
        requestRender (areaAround (lastPoint, 3));
    if (pointerCount() == 0)
        twoPointerGesture = false;
}
