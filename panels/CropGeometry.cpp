/*
 * Works out where a picture sits in a view and which part of it is selected, and changes that
 * selection as the pointer moves. fitImage has to come first: it sets pictureRect and cropRect
 * together, and the other methods measure or limit cropRect against pictureRect. After that, press
 * stores the grabbed handle and the pointer position; each drag reads both, edits cropRect in
 * place and stores the new position. setAspectMode writes a square selection through
 * setCropProportions and leaves behind the mode that drag applies through constrainSize.
 */
#include "panels/CropGeometry.h"

#include <algorithm>
#include <cmath>

namespace sx::crop
{
namespace
{
constexpr float handleReach = 20.0f;  // a corner is grabbed within this distance
constexpr float minimumSpan = 20.0f;  // the selection never gets narrower than this
// Matches the 0.1 to 0.9 span that setAspectMode gives the picture's shorter side.
constexpr float squareShare = 0.79999995f;

bool isUnset (const SxBounds& r) { return r.isEmptyValue() || r.isAllZero(); }

int truncated (float v)
{
    if (! std::isfinite (v))
        return 0;
    // Converting a float outside int's range is undefined, so the value is limited first; the
    // fraction is then dropped towards zero.
    return static_cast<int> (std::clamp (v, -1.0e9f, 1.0e9f));
}
} // namespace

int CropGeometry::extentX (const SxBounds& r) { return truncated (r.right - r.left + 1.0f); }
int CropGeometry::extentY (const SxBounds& r) { return truncated (r.bottom - r.top + 1.0f); }

void CropGeometry::fitImage (int iw, int ih, int viewWidth, int viewHeight)
{
    if (! isUnset (pictureRect) || iw <= 0 || ih <= 0)
        return;

    const float W = (float)viewWidth, H = (float)viewHeight;
    const float s = std::min (W / (float)iw, H / (float)ih);
    const float a = (float)iw / (float)ih;
    // The longer side gets a margin of 10 and the shorter one its proportional part, which keeps
    // the picture's shape: 400 x 200 gives mx 10 and my 5.
    const float mx = a < 1.0f ? 10.0f * a : 10.0f;
    const float my = a < 1.0f ? 10.0f : 10.0f / a;

    auto fitted = [&] (float scale) {
        // A side thinner than a pixel at the view's scale still gets a one-pixel span.
        const int dw = std::max (0, truncated (s * (float)iw) - 1), dh = std::max (0, truncated (s * (float)ih) - 1);
        SxBounds f (0.0f, 0.0f, (float)(iw - 1), (float)(ih - 1));
        // Both spans are divisors below, so neither may be zero.
        if (iw - 1 != 0 && ih - 1 != 0)
        {
            // The height that goes with the full width, in 64 bits because the product can exceed
            // an int. If it is more than dh, height is the limit and the width is derived from it
            // instead.
            const long long t = (long long)dw * (ih - 1) / (iw - 1);
            long long fw = dw, fh = t;
            if (t > dh)
            {
                fw = (long long)dh * (iw - 1) / (ih - 1);
                fh = dh;
            }
            const long long offX = (dw - fw) / 2, offY = (dh - fh) / 2;
            f = SxBounds ((float)offX, (float)offY, (float)(offX + fw), (float)(offY + fh));
        }
        return SxBounds (f.left * scale, f.top * scale, f.right * scale, f.bottom * scale);
    };

    const SxBounds f = fitted (1.0f);
    // The margins come off here and once more in result. For 400 x 200 in a 300 x 300 view, f is
    // (0, 0, 299, 149), inset measures 280 x 140 and result is (20, 85, 279, 214).
    const SxBounds inset (f.left + mx, f.top + my, f.right - mx, f.bottom - my);
    const int w = extentX (inset), h = extentY (inset);
    SxBounds result;
    result.left = (float)((viewWidth - w) / 2) + mx;
    result.top = (float)((viewHeight - h) / 2) + my;
    result.right = result.left + (float)(w - 1) - 2.0f * mx;
    result.bottom = result.top + (float)(h - 1) - 2.0f * my;

    if (result.left > result.right || result.top > result.bottom)
    {
        // A very small view: a smaller picture, centred without margins.
        const SxBounds small = fitted (0.85f);
        // For 60 x 60 in a 30 x 30 view the margins would give left 20 and right 9; here the span
        // 29 * 0.85 = 24.65 has extent 25, so the picture runs from 2 to 26.
        const int sw = extentX (small), sh = extentY (small);
        result.left = (float)((viewWidth - sw) / 2);
        result.top = (float)((viewHeight - sh) / 2);
        result.right = result.left + (float)sw - 1.0f;
        result.bottom = result.top + (float)sh - 1.0f;
    }
    cropRect = result;
    pictureRect = result;
}

void CropGeometry::setCropProportions (const Proportions& p)
{
    const float pw = (float)(extentX (pictureRect) - 1), ph = (float)(extentY (pictureRect) - 1);
    cropRect = SxBounds (pictureRect.left + p[0] * pw, pictureRect.top + p[1] * ph,
                         pictureRect.left + p[2] * pw, pictureRect.top + p[3] * ph);
}

Proportions CropGeometry::getCropProportions() const
{
    const float pw = (float)(extentX (pictureRect) - 1), ph = (float)(extentY (pictureRect) - 1);
    // A picture one pixel wide or high has no span to divide by: it is wholly selected that way.
    const float left = pw > 0.0f ? (cropRect.left - pictureRect.left) / pw : 0.0f;
    // Measured back from the picture's right edge, so coinciding edges read as exactly 1 even when
    // the picture's span has a fraction that pw has dropped.
    const float right = pw > 0.0f ? 1.0f - (pictureRect.right - cropRect.right) / pw : 1.0f;
    const float top = ph > 0.0f ? (cropRect.top - pictureRect.top) / ph : 0.0f;
    const float bottom = ph > 0.0f ? 1.0f - (pictureRect.bottom - cropRect.bottom) / ph : 1.0f;
    return {left, top, right, bottom};
}

float CropGeometry::aspectRatio() const
{
    if (aspectMode == AspectMode::square)
        return 1.0f;
    const int h = extentY (pictureRect);
    return h != 0 ? (float)extentX (pictureRect) / (float)h : 1.0f;
}

void CropGeometry::setAspectMode (AspectMode mode)
{
    aspectMode = mode;
    if (mode != AspectMode::square)
        return;
    const int w = extentX (pictureRect), h = extentY (pictureRect);
    // An all-zero pictureRect has extents of 1 and passes this test; its spans are 0, so cropRect
    // just becomes all zero too.
    if (w <= 0 || h <= 0)
        return;
    // Height over width. For 200 x 400 it is 2: the width share is 0.8 and the height share 0.8 /
    // 2 = 0.4, about 160 pixels each way.
    const float inverse = 1.0f / ((float)w / (float)h);
    if (inverse >= 1.0f)
        setCropProportions ({0.1f, 0.5f - squareShare * 0.5f / inverse, 0.9f, 0.5f + squareShare * 0.5f / inverse});
    else
        setCropProportions ({0.5f - squareShare * 0.5f * inverse, 0.1f, 0.5f + squareShare * 0.5f * inverse, 0.9f});
}

Size CropGeometry::constrainSize (Size size) const
{
    if (aspectMode == AspectMode::custom)
        return size;
    const float r = aspectRatio();
    if (size.height <= size.width)
        size.width = r * size.height;
    else
        size.height = r * size.width;
    return size;
}

bool CropGeometry::press (float x, float y)
{
    lastDragX = x;
    lastDragY = y;
    activeHandle = Handle::none;
    if (! isUnset (cropRect))
    {
        const float right = rightEdge (cropRect), bottom = bottomEdge (cropRect);
        const float corners[4][2] = {{cropRect.left, cropRect.top}, {right, cropRect.top},
                                     {cropRect.left, bottom}, {right, bottom}};
        // The corners are listed in the order of Handle's values 1 to 4, hence i + 1; keep the two
        // in step. The first corner in reach wins, so topLeft is preferred on a tiny selection,
        // and a corner takes precedence over the inside.
        for (int i = 0; i < 4 && activeHandle == Handle::none; ++i)
            if (std::hypot (x - corners[i][0], y - corners[i][1]) <= handleReach)
                activeHandle = static_cast<Handle> (i + 1);
        if (activeHandle == Handle::none && x >= cropRect.left && x <= cropRect.right && y >= cropRect.top
            && y <= cropRect.bottom)
            activeHandle = Handle::inside;
    }
    return true;
}

bool CropGeometry::drag (float x, float y)
{
    const float picLeft = (float)truncated (pictureRect.left), picTop = (float)truncated (pictureRect.top);
    const float picRight = (float)truncated (rightEdge (pictureRect));
    const float picBottom = (float)truncated (bottomEdge (pictureRect));
    // std::clamp needs its lower bound not above its upper one; the max ensures that for an
    // inverted picture.
    auto clampX = [&] (float v) { return std::clamp (v, picLeft, std::max (picLeft, picRight)); };
    auto clampY = [&] (float v) { return std::clamp (v, picTop, std::max (picTop, picBottom)); };
    x = clampX (x);
    y = clampY (y);

    bool repaint = true;
    switch (activeHandle)
    {
        case Handle::topLeft:
        case Handle::topRight:
        case Handle::bottomLeft:
        case Handle::bottomRight:
        {
            const bool left = activeHandle == Handle::topLeft || activeHandle == Handle::bottomLeft;
            const bool top = activeHandle == Handle::topLeft || activeHandle == Handle::topRight;
            float nx = clampX (x), ny = clampY (y);
            nx = left ? std::min (nx, cropRect.right - minimumSpan) : std::max (nx, cropRect.left + minimumSpan);
            ny = top ? std::min (ny, cropRect.bottom - minimumSpan) : std::max (ny, cropRect.top + minimumSpan);
            // The picture's edge has the last word over the minimum span: with the selection's
            // right at 30 and the picture's left at 20, the minimum asks for 10 and this gives 20.
            nx = clampX (nx);
            ny = clampY (ny);
            const float fixedX = left ? cropRect.right : cropRect.left;
            const float fixedY = top ? cropRect.bottom : cropRect.top;
            // The opposite corner stays fixed. In square mode, distances of 120 and 80 both become
            // 80; as a span only shrinks, the moved edges stay within the limits applied above.
            const auto spans = constrainSize ({std::abs (fixedX - nx), std::abs (fixedY - ny)});
            if (left)
                cropRect.left = fixedX - spans.width;
            else
                cropRect.right = fixedX + spans.width;
            if (top)
                cropRect.top = fixedY - spans.height;
            else
                cropRect.bottom = fixedY + spans.height;
            break;
        }
        case Handle::inside:
        {
            float dx = x - lastDragX, dy = y - lastDragY;
            const float maxDx = std::max (0.0f, picRight - cropRect.right);
            const float maxDy = std::max (0.0f, picBottom - cropRect.bottom);
            // Both edges move by the same amount, so the size is kept. A selection from 50 to 150
            // in a picture from 20 to 279 can move by -30 to 129.
            dx = std::clamp (dx, std::min (pictureRect.left - cropRect.left, maxDx), maxDx);
            dy = std::clamp (dy, std::min (pictureRect.top - cropRect.top, maxDy), maxDy);
            cropRect = SxBounds (cropRect.left + dx, cropRect.top + dy, cropRect.right + dx, cropRect.bottom + dy);
            break;
        }
        case Handle::none:
            repaint = false;
            break;
    }
    // The limited position is stored, even with no handle, so the next step starts from here and
    // pointer travel beyond the picture adds no movement.
    lastDragX = x;
    lastDragY = y;
    return repaint;
}
} // namespace sx::crop
