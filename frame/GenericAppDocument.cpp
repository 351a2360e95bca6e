/*
 * Keeps one zoom and one offset per canvas and derives from them how the picture is placed, how
 * points convert and where overlays go. View commands compute a new zoom and offset, store them
 * and request a repaint; the animated ones store a start and a change instead, which the timer
 * turns into steps. Paint draws a JUCE copy of the picture, so setImage and updateRegion must
 * refresh that copy, and drop the cached opacity answer with it, whenever pixels change. Pointer
 * events go to the intercept if there is one, otherwise to the selected tool while a picture is
 * shown. Two variables outside the class, the current canvas and the last canvas size, are shared
 * by all canvases of the process.
 */
#include "frame/GenericAppDocument.h"
#include "platform/LaunchTrace.h"

#include "frame/CanvasArtwork.h"
#include "frame/CanvasGeometry.h"
#include "frame/GenericAppComponent.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/KernelMath.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "model/SxTransform.h"

#include <cmath>

namespace
{
// Set by each constructor, so the newest canvas wins. The pointer does not own the canvas.
GenericAppDocument* currentDocument = nullptr;
// (0, 0) stands for "no size seen yet", which resized tests before it shifts the offset.
SxPoint lastDocumentSize;

// Gives 0 without a picture, so the size, scale, zoom and scroll code needs no null check of its
// own.
int widthOf (const SxImageRgbaBytes* image)
{
    return image != nullptr ? image->width : 0;
}
int heightOf (const SxImageRgbaBytes* image)
{
    return image != nullptr ? image->height : 0;
}

// Takes right and bottom as the last covered pixel, hence the + 1. Position and size are cut to
// whole numbers separately: left 10.5 and right 109.25 give x 10 and width 99 (from 99.75).
juce::Rectangle<int> toIntRect (const SxBounds& r)
{
    const int left = sx::truncToInt (r.left);
    const int top = sx::truncToInt (r.top);
    return {left, top, sx::truncToInt (r.right - r.left + 1.0f), sx::truncToInt (r.bottom - r.top + 1.0f)};
}
} // namespace

GenericAppDocument* getCurrentDocument()
{
    return currentDocument;
}

SxPoint getLastDocumentSize()
{
    return lastDocumentSize;
}

// After this the next resized call only records its size and leaves the offset alone.
void resetLastDocumentSize()
{
    lastDocumentSize = {};
}

GenericAppDocument::GenericAppDocument (bool withPlaceholder)
{
    setName ("GenericAppDocument");
    currentDocument = this;
    // A canvas made while a tool is already active starts with that tool. Without a main component
    // the tool stays null, which the event and paint code allows for.
    if (auto* main = getGenericAppComponent())
        currentTool = main->getActiveTool();
    if (withPlaceholder)
    {
        placeholder = std::make_unique<juce::ImageComponent>();
        placeholder->setImage (canvasart::startupArtwork(), juce::RectanglePlacement::stretchToFit);
        // Clicks on the artwork go through to the canvas beneath it.
        placeholder->setInterceptsMouseClicks (false, false);
        // Only the size is set here; resized puts the artwork in the middle.
        placeholder->setSize (273, 273);
        addAndMakeVisible (*placeholder);
    }
}

GenericAppDocument::~GenericAppDocument()
{
    // A newer canvas may have taken the place already, and destroying the older one must not clear
    // it.
    if (currentDocument == this)
        currentDocument = nullptr;
}

//--------------------------------------------------------------------------------------------------
// Mapping

SxPoint GenericAppDocument::toScreenPoint (const SxPoint& p) const
{
    SxPoint r = p;
    r.x = p.x * zoom + offsetX;
    r.y = p.y * zoom + offsetY;
    return r;
}

// Inverse of toScreenPoint: with zoom 2 and offset 10, canvas x 50 gives 25 - 5 = 20, and 20 * 2 +
// 10 leads back to 50. The zoom must not be 0.
SxPoint GenericAppDocument::toImagePoint (const SxPoint& p) const
{
    SxPoint r = p;
    r.x = p.x / zoom - offsetX / zoom;
    r.y = p.y / zoom - offsetY / zoom;
    return r;
}

SxBounds GenericAppDocument::toScreenRect (const SxBounds& r) const
{
    return {r.left * zoom + offsetX, r.top * zoom + offsetY, r.right * zoom + offsetX,
            r.bottom * zoom + offsetY};
}

SxBounds GenericAppDocument::toImageRect (const SxBounds& r) const
{
    return {r.left / zoom - offsetX / zoom, r.top / zoom - offsetY / zoom, r.right / zoom - offsetX / zoom,
            r.bottom / zoom - offsetY / zoom};
}

SxPackedColor GenericAppDocument::getPixelColourAt (const SxPoint& c) const
{
    if (image == nullptr)
        return 0;
    const float ix = c.x / zoom - offsetX / zoom;
    const float iy = c.y / zoom - offsetY / zoom;
    // Tested before the cast, because a cast cuts towards zero and would turn -0.5 into column 0.
    // Written as a negated "inside" test so that a NaN coordinate also counts as outside.
    if (!(ix >= 0.0f && iy >= 0.0f && ix < static_cast<float> (image->width) &&
          iy < static_cast<float> (image->height)))
        return 0;
    return image->getPixel (static_cast<int> (ix), static_cast<int> (iy));
}

juce::Point<float> GenericAppDocument::toImagePoint (juce::Point<float> canvasPoint) const
{
    const SxPoint p = toImagePoint (SxPoint (canvasPoint.x, canvasPoint.y));
    return {p.x, p.y};
}

SxPackedColor GenericAppDocument::getPixelColourAt (juce::Point<float> canvasPoint) const
{
    return getPixelColourAt (SxPoint (canvasPoint.x, canvasPoint.y));
}

// The transform's scale is the item's size in image pixels, not a factor, and its centre is in
// image pixels too. The picture is stretched to that size times the zoom, turned about its own
// middle (moved to the origin and back), then moved into place. With size 200, centre x 300, zoom
// 2 and offset 10, it is 400 wide unrotated and starts at 10 + (300 - 100) * 2 = 410, so its
// centre lies at 610 = 300 * 2 + 10. The picture's width and height must not be 0.
juce::AffineTransform GenericAppDocument::getItemTransform (const SxTransform& t, int pictureWidth,
                                                            int pictureHeight) const
{
    const float sx = t.scale.x, sy = t.scale.y;
    const float cx = t.center.x, cy = t.center.y;
    return juce::AffineTransform()
        .scaled (sx / static_cast<float> (pictureWidth) * zoom,
                 sy / static_cast<float> (pictureHeight) * zoom)
        .translated (-sx * zoom / 2.0f, -sy * zoom / 2.0f)
        .rotated (static_cast<float> (-t.orientation))
        .translated (sx * zoom / 2.0f, sy * zoom / 2.0f)
        .translated (offsetX, offsetY)
        .translated ((cx - sx / 2.0f) * zoom, (cy - sy / 2.0f) * zoom);
}

//--------------------------------------------------------------------------------------------------
// Picture

SxBounds GenericAppDocument::getImageBounds() const
{
    if (image == nullptr)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    return imageBounds (image->width, image->height);
}

SxPoint GenericAppDocument::getImageSize() const
{
    return {static_cast<float> (widthOf (image)), static_cast<float> (heightOf (image))};
}

// The longer side measured against 1024: 2048 x 1536 gives 2, and no picture gives 0.
float GenericAppDocument::getImageScale() const
{
    return static_cast<float> (juce::jmax (widthOf (image), heightOf (image))) / 1024.0f;
}

void GenericAppDocument::setImage (SxImageRgbaBytes* newImage)
{
    // Taken before anything changes, since the placeholder is a child component and paint reads
    // both the picture and its copy on the message thread.
    const juce::MessageManagerLock lock;
    placeholder.reset();
    image = newImage;
    displayImageOpaque.reset();
    // A picture without pixels is stored as null, so the null checks elsewhere cover it as well.
    if (image == nullptr || image->pixelCount() == 0)
    {
        image = nullptr;
        displayImage = {};
        repaint();
        return;
    }
    // A picture of the same size is copied into the existing image, which spares a new allocation
    // for each render; another size, as after a crop, needs a new image.
    if (displayImage.isValid() && displayImage.getWidth() == image->width &&
        displayImage.getHeight() == image->height)
    {
        SxBounds all = imageBounds (image->width, image->height);
        image->copyIntoJuceImage (displayImage, all, false);
    }
    else
        displayImage = image->toJuceImage();
    // Tells renderers that cache images by their pixel data, such as JUCE's OpenGL one, that the
    // pixels changed.
    if (auto* pixelData = displayImage.getPixelData())
        pixelData->sendDataChangeMessage();
    repaint();
}

void GenericAppDocument::updateRegion (const SxBounds& area)
{
    if (image == nullptr)
        return;
    const juce::MessageManagerLock lock;
    // The area may reach past the picture; only the part inside is copied. The caller's rectangle
    // stays as it was.
    SxBounds clipped = area;
    clipRectToBounds (clipped, getImageBounds());
    image->copyIntoJuceImage (displayImage, clipped, true);
    // The new pixels may have brought in or removed transparency.
    displayImageOpaque.reset();
    const auto r = canvas::repaintRectForArea (area, zoom, offsetX, offsetY);
    repaint (r.x, r.y, r.width, r.height);
}

//--------------------------------------------------------------------------------------------------
// View

void GenericAppDocument::afterViewChange()
{
    repaint();
    // The view moved under a pointer that may have stayed still, so no mouse event would prompt
    // the tool to update its cursor.
    if (currentTool != nullptr)
        currentTool->updateMouseCursor();
}

// Unlike setZoom, the two step commands do not clamp the resulting offsets.
void GenericAppDocument::zoomIn()
{
    const float newZoom = canvas::zoomInStep (zoom);
    offsetX = canvas::offsetForZoom (offsetX, static_cast<float> (getWidth()), zoom, newZoom);
    offsetY = canvas::offsetForZoom (offsetY, static_cast<float> (getHeight()), zoom, newZoom);
    // Stored only after both offsets are worked out, as they need the old zoom beside the new one.
    zoom = newZoom;
    afterViewChange();
}

void GenericAppDocument::zoomOut()
{
    const float newZoom = canvas::zoomOutStep (zoom);
    offsetX = canvas::offsetForZoom (offsetX, static_cast<float> (getWidth()), zoom, newZoom);
    offsetY = canvas::offsetForZoom (offsetY, static_cast<float> (getHeight()), zoom, newZoom);
    zoom = newZoom;
    afterViewChange();
}

// Only computes: the view is unchanged and the result is not clamped, which is left to the caller.
SxPoint GenericAppDocument::getOffsetForZoom (float newZoom) const
{
    return {canvas::offsetForZoom (offsetX, static_cast<float> (getWidth()), zoom, newZoom),
            canvas::offsetForZoom (offsetY, static_cast<float> (getHeight()), zoom, newZoom)};
}

void GenericAppDocument::setZoom (float newZoom)
{
    const SxPoint offset = getOffsetForZoom (newZoom);
    zoom = newZoom;
    // Clamped with the new zoom, because the size of the picture on the canvas follows from it.
    offsetX = canvas::clampOffset (offset.x, getWidth(), widthOf (image), zoom);
    offsetY = canvas::clampOffset (offset.y, getHeight(), heightOf (image), zoom);
    afterViewChange();
}

// Starts from the view as it is now, so a call during a running animation carries on from the step
// reached.
void GenericAppDocument::startZoomAnimation (float targetZoom, float targetOffsetX, float targetOffsetY)
{
    animation.startZoom = zoom;
    animation.startOffsetX = offsetX;
    animation.startOffsetY = offsetY;
    animation.deltaZoom = targetZoom - zoom;
    animation.deltaOffsetX = targetOffsetX - offsetX;
    animation.deltaOffsetY = targetOffsetY - offsetY;
    // 0 means the clock has not started. The first timer tick sets it, so a late first tick does
    // not skip the beginning of the movement.
    animation.startTime = 0;
    animation.elapsed = 0;
    animation.duration = 400;
    startTimer (kZoomAnimationTimer, 30);
}

// The anchor is a canvas point and counts only when animating; the direct way is a plain setZoom.
void GenericAppDocument::animateZoomTo (float newZoom, const SxPoint& anchor, bool animate)
{
    if (!animate)
    {
        setZoom (newZoom);
        return;
    }
    const float hx = static_cast<float> (getWidth() / 2);
    const float hy = static_cast<float> (getHeight() / 2);
    const SxPoint base = getOffsetForZoom (newZoom);
    // Half the zoom ratio weighs the anchor's distance from the canvas centre. On a canvas 800
    // wide, going from zoom 1 to 2 with the anchor at x 300, k is 1 and the target offset gains
    // 400 - 300 = 100.
    const float k = newZoom / zoom * 0.5f;
    startZoomAnimation (newZoom, base.x + k * (hx - anchor.x), base.y + k * (hy - anchor.y));
}

void GenericAppDocument::fitToWindow (bool animate)
{
    if (image == nullptr)
        return;
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float fit = canvas::fitZoom (w, h, image->width, image->height);
    // Shares the space left over equally between both sides: a canvas 1000 wide and a picture 4000
    // wide at fit 0.2 leave 200, so the offset is 100.
    const float fitOffsetX = (w - static_cast<float> (image->width) * fit) * 0.5f;
    const float fitOffsetY = (h - static_cast<float> (image->height) * fit) * 0.5f;
    if (animate)
    {
        startZoomAnimation (fit, fitOffsetX, fitOffsetY);
        return;
    }
    zoom = fit;
    offsetX = fitOffsetX;
    offsetY = fitOffsetY;
    afterViewChange();
}

void GenericAppDocument::showActualSize()
{
    if (image == nullptr)
        return;
    zoom = 1.0f;
    // Negative when the picture is larger than the canvas: 800 against 2000 gives -600, which
    // hides equal parts on both sides.
    offsetX = (static_cast<float> (getWidth()) - static_cast<float> (image->width)) * 0.5f;
    offsetY = (static_cast<float> (getHeight()) - static_cast<float> (image->height)) * 0.5f;
    afterViewChange();
}

// The axes are limited separately, so a pan stopped at one edge can still go on along the other
// axis. The zoom stays the same, and the tool's cursor is not updated here.
void GenericAppDocument::scrollBy (SxPoint& delta)
{
    offsetX = canvas::scrollOffset (offsetX, delta.x, getWidth(), widthOf (image), zoom);
    offsetY = canvas::scrollOffset (offsetY, delta.y, getHeight(), heightOf (image), zoom);
    repaint();
}

void GenericAppDocument::timerCallback (int timerId)
{
    if (timerId != kZoomAnimationTimer)
        return;
    // Each tick is a single shot, started again at the end only while time remains, so a slow step
    // delays the next one.
    stopTimer (kZoomAnimationTimer);
    const auto now = juce::Time::getMillisecondCounter();
    if (animation.startTime == 0)
        animation.startTime = now;
    // The unsigned difference stays right when the millisecond counter wraps. The cap makes the
    // last step land on phase 1 exactly, however late it comes.
    animation.elapsed = static_cast<int> (
        juce::jmin<juce::uint32> (static_cast<juce::uint32> (animation.duration), now - animation.startTime));
    const float phase = static_cast<float> (animation.elapsed) / static_cast<float> (animation.duration);
    // A quarter sine wave: fast at first, slowing towards the target. Halfway through the time,
    // sin(45 degrees) has already covered about 71% of the change; at phase 1 it is all of it.
    const auto ease = [phase] (float start, float change)
    { return start + change * std::sin (phase * juce::MathConstants<float>::halfPi); };
    zoom = ease (animation.startZoom, animation.deltaZoom);
    // Offsets are cut to whole pixels at each step, the last included, so a target of 100.5 ends
    // at 100.
    offsetX = static_cast<float> (sx::truncToInt (ease (animation.startOffsetX, animation.deltaOffsetX)));
    offsetY = static_cast<float> (sx::truncToInt (ease (animation.startOffsetY, animation.deltaOffsetY)));
    afterViewChange();
    if (animation.elapsed < animation.duration)
        startTimer (kZoomAnimationTimer, 30);
}

void GenericAppDocument::resized()
{
    juce::Component::resized();
    const SxPoint size (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
    // Keeps the same picture point in the middle: growing from 800 to 1000 wide moves the offset
    // by 100. The first size has nothing to compare with. As the size is shared, a further canvas
    // measures its first change from the last size any canvas had, unless it was reset.
    if (!(lastDocumentSize.x == 0.0f && lastDocumentSize.y == 0.0f))
    {
        offsetX += (size.x - lastDocumentSize.x) * 0.5f;
        offsetY += (size.y - lastDocumentSize.y) * 0.5f;
    }
    lastDocumentSize = size;
    if (placeholder != nullptr)
        placeholder->setCentrePosition (getWidth() / 2, getHeight() / 2);
}

// Buttons are recognised by component name, so renaming one disconnects it; others are ignored.
void GenericAppDocument::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button->getName() == "zoomOutButton")
        zoomOut();
    else if (button->getName() == "zoomInButton")
        zoomIn();
}

//--------------------------------------------------------------------------------------------------
// Pointer events

bool GenericAppDocument::interceptEvent (const juce::MouseEvent& e, InterceptHandler handler)
{
    if (mouseIntercept == nullptr)
        return false;
    (mouseIntercept->*handler) (e);
    return true;
}

void GenericAppDocument::forwardToTool (const juce::MouseEvent& e, ToolHandler handler)
{
    if (currentTool == nullptr || !currentTool->isSelected() || image == nullptr)
        return;
    // Set before each event, so that the tool works on the canvas the event came to.
    currentTool->setDocument (this);
    (currentTool->*handler) (e);
}

void GenericAppDocument::mouseDown (const juce::MouseEvent& e)
{
    if (interceptEvent (e, &GenericAppDocumentMouseInterceptCallback::canvasMouseDown))
        return;
    // Recorded before the tool is called, so the tool finds this press in getPointerEvents.
    // Presses taken by the intercept are not recorded.
    pointerEvents.push_back (e);
    forwardToTool (e, &SxTool::canvasMouseDown);
}

void GenericAppDocument::mouseDrag (const juce::MouseEvent& e)
{
    if (interceptEvent (e, &GenericAppDocumentMouseInterceptCallback::canvasMouseDrag))
        return;
    // One entry per pointer. Pointers are told apart by their source rather than by its index
    // alone: on X11 the mouse and a pen are two sources that both have index 0.
    for (auto it = pointerEvents.begin(); it != pointerEvents.end(); ++it)
        if (it->source == e.source)
        {
            // A MouseEvent cannot be assigned to, so the entry is erased and a new one inserted at
            // the same place, which keeps the pointers in the order they were pressed. The erased
            // iterator is no longer valid, hence the break.
            pointerEvents.insert (pointerEvents.erase (it), e);
            break;
        }
    forwardToTool (e, &SxTool::canvasMouseDrag);
}

void GenericAppDocument::mouseUp (const juce::MouseEvent& e)
{
    if (interceptEvent (e, &GenericAppDocumentMouseInterceptCallback::canvasMouseUp))
        return;
    // With one entry or none the list is emptied without comparing sources, so no leftover entry
    // outlives the last release. The tool is called afterwards and sees only the pointers still
    // down.
    if (pointerEvents.size() >= 2)
        pointerEvents.remove_if ([&e] (const juce::MouseEvent& entry) { return entry.source == e.source; });
    else
        pointerEvents.clear();
    forwardToTool (e, &SxTool::canvasMouseUp);
}

// Moving, entering and leaving do not touch the list of pressed pointers.
void GenericAppDocument::mouseMove (const juce::MouseEvent& e)
{
    if (!interceptEvent (e, &GenericAppDocumentMouseInterceptCallback::canvasMouseMove))
        forwardToTool (e, &SxTool::canvasMouseMove);
}

void GenericAppDocument::mouseEnter (const juce::MouseEvent& e)
{
    if (!interceptEvent (e, &GenericAppDocumentMouseInterceptCallback::canvasMouseEnter))
        forwardToTool (e, &SxTool::canvasMouseEnter);
}

void GenericAppDocument::mouseExit (const juce::MouseEvent& e)
{
    if (!interceptEvent (e, &GenericAppDocumentMouseInterceptCallback::canvasMouseExit))
        forwardToTool (e, &SxTool::canvasMouseExit);
}

//--------------------------------------------------------------------------------------------------
// Painting

void GenericAppDocument::paintShadow (juce::Graphics& g, const SxBounds& rect) const
{
    const auto& pieces = canvasart::shadowPieces();
    g.setOpacity (0.7f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The shadow is a frame of eight pieces, 22 pixels thick, tucked partly under the picture
    // drawn later. For left 100 and right 499, x1 is 105 and x2 is 496: the left pieces start at
    // 83, so 17 pixels show beside the picture, and the top piece is stretched to 391.
    const int x1 = sx::truncToInt (rect.left + 5.0f), x2 = sx::truncToInt (rect.right - 3.0f);
    const int y1 = sx::truncToInt (rect.top + 5.0f), y2 = sx::truncToInt (rect.bottom - 3.0f);
    const auto draw = [&g] (const juce::Image& piece, int x, int y, int w, int h)
    {
        // On a very small picture x2 does not lie beyond x1, and the stretched edges are left out.
        if (w > 0 && h > 0)
            g.drawImage (piece, x, y, w, h, 0, 0, piece.getWidth(), piece.getHeight());
    };
    draw (pieces.topLeft, x1 - 22, y1 - 22, 22, 22);
    draw (pieces.topRight, x2, y1 - 22, 22, 22);
    draw (pieces.bottomLeft, x1 - 22, y2, 22, 22);
    draw (pieces.bottomRight, x2, y2, 22, 22);
    draw (pieces.top, x1, y1 - 22, x2 - x1, 22);
    draw (pieces.bottom, x1, y2, x2 - x1, 22);
    draw (pieces.left, x1 - 22, y1, 22, y2 - y1);
    draw (pieces.right, x2, y1, 22, y2 - y1);
    // JUCE draws images with the current opacity, so the picture would otherwise come out at 0.7
    // too.
    g.setOpacity (1.0f);
}

void GenericAppDocument::paintBackdrop (juce::Graphics& g, const juce::Rectangle<int>& area) const
{
    // Without settings the colour is fully transparent and its fill at the end leaves the
    // checkerboard as it is; an alpha of 255 would cover it completely.
    int red = 255, green = 255, blue = 255, alpha = 0;
    if (auto* main = getGenericAppComponent())
        if (auto* values = main->getUserSettings())
        {
            red = values->getIntValue ("backgroundColor.red", 255);
            green = values->getIntValue ("backgroundColor.green", 255);
            blue = values->getIntValue ("backgroundColor.blue", 255);
            alpha = values->getIntValue ("backgroundColor.alpha", 0);
        }
    // The colours set here must not last, since their alpha would also apply to the picture drawn
    // next.
    const juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colour (120, 120, 120));
    g.fillRect (area);
    // Only the squares that can show: the framework builds a list of every square it is given.
    // The part starts on a whole pair of squares so that the pattern stays where the area puts it.
    auto visible = area.getIntersection (g.getClipBounds());
    if (!visible.isEmpty())
    {
        // Rounds down to 16 pixels, one pair of squares: with the area at 100 and the visible part
        // at 137, 37 becomes 32 and the start 132. The right edge stays in place.
        visible.setLeft (area.getX() + (visible.getX() - area.getX()) / 16 * 16);
        visible.setTop (area.getY() + (visible.getY() - area.getY()) / 16 * 16);
        g.fillCheckerBoard (visible.toFloat(), 8.0f, 8.0f,
                            juce::Colour::fromFloatRGBA (0.9f, 0.9f, 0.9f, 0.4f),
                            juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 0.4f));
    }
    g.setColour (juce::Colour::fromFloatRGBA (
        static_cast<float> (red) / 255.0f, static_cast<float> (green) / 255.0f,
        static_cast<float> (blue) / 255.0f, static_cast<float> (alpha) / 255.0f));
    g.fillRect (area);
}

bool GenericAppDocument::isDisplayImageOpaque() const
{
    // Scanned once after each change of the copy, not at each paint; setImage and updateRegion
    // clear the stored answer.
    if (!displayImageOpaque.has_value())
    {
        // RGB has no alpha and needs no scan. A format that is neither RGB nor ARGB counts as not
        // opaque.
        bool opaque = displayImage.getFormat() == juce::Image::RGB;
        if (displayImage.getFormat() == juce::Image::ARGB)
        {
            opaque = true;
            const juce::Image::BitmapData bitmap (displayImage, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < bitmap.height && opaque; ++y)
            {
                const auto* row = reinterpret_cast<const juce::PixelARGB*> (bitmap.getLinePointer (y));
                juce::uint8 all = 255;
                // The AND stays 255 only if each alpha in the row is 255; a single 254 clears a
                // bit for good. The scan ends after the first row that fails.
                for (int x = 0; x < bitmap.width; ++x)
                    all &= row[x].getAlpha();
                opaque = all == 255;
            }
        }
        displayImageOpaque = opaque;
    }
    return *displayImageOpaque;
}

void GenericAppDocument::paint (juce::Graphics& g)
{
    // Without a picture none of the tool, layer or callback hooks run; at most the placeholder, a
    // child component, is seen.
    if (image == nullptr || !displayImage.isValid())
        return;
    const bool toolPaints = currentTool != nullptr && currentTool->isSelected();
    if (toolPaints)
    {
        currentTool->setDocument (this);
        if (!suppressToolPainting)
            currentTool->paintUnderlay (g);
    }

    // Uses the size of the display copy, which is what gets drawn.
    const SxBounds rect = canvas::pictureRectOnCanvas (displayImage.getWidth(), displayImage.getHeight(),
                                                       zoom, offsetX, offsetY);
    paintShadow (g, rect);
    const auto area = toIntRect (rect);
    // An opaque picture covers every pixel of its area, whatever the zoom: the backdrop (a large
    // checkerboard, the slowest part of the paint) would not show.
    if (!isDisplayImageOpaque())
        paintBackdrop (g, area);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.drawImage (displayImage, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                 displayImage.getWidth(), displayImage.getHeight());
    sx::launchMark ("canvas painted");

    if (auto* main = getGenericAppComponent())
        if (auto* manager = main->getLayerManager())
        {
            const auto selected = manager->getSelectedLayers();
            // With several layers selected no layer overlay is drawn. The tool passed on may be
            // null or not selected.
            if (selected.size() == 1)
                if (Layer* layer = manager->getSelectedLayer())
                    layer->paintOverlay (currentTool, g, this);
        }

    if (toolPaints)
    {
        currentTool->setDocument (this);
        if (!suppressToolPainting)
            currentTool->paintOverlay (g, rect);
    }
    if (paintCallback != nullptr)
        paintCallback->paintOverDocument (*this, g);
}
