#include "effects/chalkboard/ChalkItemPass.h"

#include "imaging/kernels/ChalkPixels.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelFor.h"
#include "model/SxTransform.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Plane
{
    const uint8_t* p = nullptr;
    int w = 0, h = 0;

    explicit Plane (const SxImageAlphaByte* image)
    {
        if (image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0)
        {
            p = image->pixels;
            w = image->width;
            h = image->height;
        }
    }
    bool exists() const { return p != nullptr; }
};

// Integer pixel range [x0, x1) x [y0, y1) of an inclusive float rectangle, limited to the canvas.
struct Span
{
    int x0, y0, x1, y1;
};

// The pixels of r taken literally (an empty rectangle covers nothing).
Span spanOf (const SxBounds& r, int w, int h)
{
    auto lo = [] (float v, int limit) { return std::clamp (sx::truncToInt (v), 0, limit); };
    auto hi = [] (float v, int limit) { return std::clamp (sx::truncToInt (std::floor (v)) + 1, 0, limit); };
    return {lo (r.left, w), lo (r.top, h), hi (r.right, w), hi (r.bottom, h)};
}

// The pixels of an area to render: as clipRectToBounds treats it, the empty value and the
// all-zero rectangle mean the whole canvas.
Span areaSpanOf (const SxBounds& r, int w, int h)
{
    return isEmptyRect (r) ? Span{0, 0, w, h} : spanOf (r, w, h);
}

Span intersect (Span a, const Span& b)
{
    a.x0 = std::max (a.x0, b.x0);
    a.y0 = std::max (a.y0, b.y0);
    a.x1 = std::min (a.x1, b.x1);
    a.y1 = std::min (a.y1, b.y1);
    return a;
}
} // namespace

const SxImageAlphaByte& untexturedChalk()
{
    static const SxImageAlphaByte plane = []
    {
        SxImageAlphaByte p (1, 1);
        p.pixels[0] = 255;
        return p;
    }();
    return plane;
}

void setPaintAndErase (ChalkItemView& view, const SxImageRgbaBytes* paint, const SxImageAlphaByte* erase)
{
    view.paint = nullptr;
    view.erase = nullptr;
    if (paint != nullptr && paint->pixels != nullptr)
    {
        const SxPackedColor* p = paint->pixels;
        if (std::any_of (p, p + paint->pixelCount(), [] (SxPackedColor c) { return sxAlpha (c) != 0; }))
            view.paint = paint;
    }
    if (erase != nullptr && erase->pixels != nullptr)
    {
        const uint8_t* e = erase->pixels;
        if (std::any_of (e, e + erase->pixelCount(), [] (uint8_t v) { return v != 0; }))
            view.erase = erase;
    }
}

namespace
{
// What the row loop needs of one object, worked out once per call.
struct ItemSetup
{
    const SxTransform& placement;
    Plane mask, edge, erase, texture, edgeTexture;
    const SxImageRgbaBytes* paint;
    int cr, cg, cb, ca;
    float sn, cs, f, ox, oy;
    float mw, mh, tw, th, ew, eh, itw, ith, iew, ieh;
    const float* reciprocals;

    explicit ItemSetup (const ChalkItemView& item)
        : placement (*item.placement), mask (item.chalkMask), edge (item.edgeMask), erase (item.erase),
          texture (item.texture != nullptr ? item.texture : &untexturedChalk()),
          edgeTexture (item.edgeTexture != nullptr ? item.edgeTexture : &untexturedChalk()),
          paint (item.paint)
    {
        cr = chalk::chalkChannel (sxRed (item.chalkColor));
        cg = chalk::chalkChannel (sxGreen (item.chalkColor));
        cb = chalk::chalkChannel (sxBlue (item.chalkColor));
        ca = chalk::chalkChannel (sxAlpha (item.chalkColor));
        // Stored values that are not finite, or so large that the texture position could not be
        // computed, place the texture at the origin.
        auto finite = [] (float v) { return std::isfinite (v) && std::abs (v) < 1.0e6f ? v : 0.0f; };
        sn = std::sin (finite (item.textureRotation));
        cs = std::cos (finite (item.textureRotation));
        ox = finite (item.textureOffset.x);
        oy = finite (item.textureOffset.y);
        f = item.chalkColorStrength * 0.7f + 0.2f;
        reciprocals = chalk::overReciprocals();
        mw = static_cast<float> (mask.w), mh = static_cast<float> (mask.h);
        tw = static_cast<float> (texture.w), th = static_cast<float> (texture.h);
        ew = static_cast<float> (edgeTexture.w), eh = static_cast<float> (edgeTexture.h);
        itw = 1.0f / tw, ith = 1.0f / th, iew = 1.0f / ew, ieh = 1.0f / eh;
    }

    // The chalk colour, or the paint layer's colour mixed in where it has some.
    template <bool Bilinear> void colourAt (float u, float v, int& r, int& g, int& b) const
    {
        r = cr, g = cg, b = cb;
        if (paint == nullptr)
            return;
        const float px = u * static_cast<float> (paint->width);
        const float py = v * static_cast<float> (paint->height);
        const SxPackedColor p =
            Bilinear ? paint->sample (1, px, py) : paint->getPixel (sx::truncToInt (px), sx::truncToInt (py));
        const int pa = sxAlpha (p);
        if (pa == 255)
        {
            r = sxRed (p), g = sxGreen (p), b = sxBlue (p);
        }
        else if (pa != 0)
        {
            const int s = chalk::product8 (255 - pa, ca);
            r = (s * cr + pa * sxRed (p)) / (s + pa);
            g = (s * cg + pa * sxGreen (p)) / (s + pa);
            b = (s * cb + pa * sxBlue (p)) / (s + pa);
        }
    }

    // Affine: the placement has no perspective part, so unmapAffine gives what unmapPoint would.
    template <bool Bilinear, bool Affine> void drawRows (SxImageRgbaBytes& canvas, const Span& region) const
    {
        auto sample = [] (const Plane& plane, float x, float y)
        {
            return Bilinear ? chalk::sampleBilinear8 (plane.p, plane.w, plane.h, x, y)
                            : chalk::sampleNearest8 (plane.p, plane.w, plane.h, x, y);
        };
        for (int y = region.y0; y < region.y1; ++y)
        {
            auto* row = reinterpret_cast<SxPackedColor*> (canvas.getRow (y));
            const float ty = static_cast<float> (y) + oy;
            for (int x = region.x0; x < region.x1; ++x)
            {
                float u = static_cast<float> (x), v = static_cast<float> (y);
                if (Affine)
                    placement.unmapAffine (u, v);
                else
                    placement.unmapPoint (u, v);
                if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                    continue;

                const float mx = u * mw, my = v * mh;
                const int m = sample (mask, mx, my);
                const int keep = erase.exists() ? 255 - sample (erase, u * static_cast<float> (erase.w),
                                                                v * static_cast<float> (erase.h))
                                                : 255;
                const int e = edge.exists() ? sample (edge, mx, my) : 0;
                if (keep == 0 || (m == 0 && e == 0))
                    continue;

                int r, g, b;
                colourAt<Bilinear> (u, v, r, g, b);
                const float tx = static_cast<float> (x) + ox;
                SxPackedColor& out = row[x];
                if (m != 0)
                {
                    const float ttx = chalk::wrapCoordinate (tx * cs + ty * sn, tw, itw);
                    const float tty = chalk::wrapCoordinate (ty * cs - tx * sn, th, ith);
                    int a = chalk::product8 (sample (texture, ttx, tty), m);
                    if (keep != 255)
                        a = chalk::product8 (a, keep);
                    out = chalk::over (r, g, b, chalk::scaleToByte (a, f), out, reciprocals);
                }
                if (e != 0)
                {
                    const int t2 = sample (edgeTexture, chalk::wrapCoordinate (tx, ew, iew),
                                           chalk::wrapCoordinate (ty, eh, ieh));
                    int a = chalk::product8 (t2, e);
                    if (keep != 255)
                        a = chalk::product8 (a, keep);
                    out = chalk::over (r, g, b, chalk::scaleToByte (a, f), out, reciprocals);
                }
            }
        }
    }
};

void renderItemRows (SxImageRgbaBytes& canvas, const ChalkItemView& item, const Span& rows, bool hiRes)
{
    if (item.placement == nullptr || !Plane (item.chalkMask).exists() || canvas.pixels == nullptr ||
        canvas.width <= 0 || canvas.height <= 0)
        return;
    const SxBounds box = quadBoundingBox (*item.placement);
    if (box.isEmptyValue())
        return;
    Span region = {sx::truncToInt (box.left), sx::truncToInt (box.top), sx::truncToInt (box.right) + 1,
                   sx::truncToInt (box.bottom) + 1};
    region = intersect (intersect (region, {0, 0, canvas.width, canvas.height}), rows);
    if (region.x1 <= region.x0 || region.y1 <= region.y0)
        return;

    const ItemSetup setup (item);
    const bool affine = item.placement->perspU == 0.0f && item.placement->perspV == 0.0f;
    if (hiRes)
        affine ? setup.drawRows<true, true> (canvas, region) : setup.drawRows<true, false> (canvas, region);
    else
        affine ? setup.drawRows<false, true> (canvas, region) : setup.drawRows<false, false> (canvas, region);
}
} // namespace

void renderChalkItem (SxImageRgbaBytes& canvas, const ChalkItemView& item, const SxBounds& area,
                      const SxBounds& rows, bool hiRes)
{
    const int w = canvas.width, h = canvas.height;
    renderItemRows (canvas, item, intersect (areaSpanOf (area, w, h), spanOf (rows, w, h)), hiRes);
}

void renderChalkItems (SxImageRgbaBytes& canvas, const std::vector<ChalkItemView>& items,
                       const SxBounds& area, const SxBounds& rows, bool hiRes, bool parallel)
{
    const int w = canvas.width, h = canvas.height;
    const Span span = intersect (areaSpanOf (area, w, h), spanOf (rows, w, h));
    if (items.empty() || span.y1 <= span.y0 || span.x1 <= span.x0)
        return;
    auto band = [&] (int y0, int y1)
    {
        Span bandSpan = span;
        bandSpan.y0 = y0;
        bandSpan.y1 = y1;
        for (const auto& item : items)
            renderItemRows (canvas, item, bandSpan, hiRes);
    };
    if (parallel)
        sx::parallelFor (span.y0, span.y1, 16, band);
    else
        band (span.y0, span.y1);
}
