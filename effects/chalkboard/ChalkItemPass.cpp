#include "effects/chalkboard/ChalkItemPass.h"

#include "effects/chalkboard/ChalkPixels.h"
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

// The texture coordinate brought into [0, size): the floating-point remainder, then the size added
// while it is negative.
inline float wrap (float v, float size)
{
    float r = std::fmod (v, size);
    while (r < 0.0f)
        r += size;
    return r;
}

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

static void renderItemRows (SxImageRgbaBytes& canvas, const ChalkItemView& item, const Span& rows, bool hiRes)
{
    const Plane mask (item.chalkMask);
    if (!mask.exists() || item.placement == nullptr || canvas.pixels == nullptr || canvas.width <= 0 ||
        canvas.height <= 0)
        return;
    const SxBounds box = quadBoundingBox (*item.placement);
    if (box.isEmptyValue())
        return;

    const int cw = canvas.width, ch = canvas.height;
    Span region = {sx::truncToInt (box.left), sx::truncToInt (box.top), sx::truncToInt (box.right) + 1,
                   sx::truncToInt (box.bottom) + 1};
    region = intersect (intersect (region, {0, 0, cw, ch}), rows);
    if (region.x1 <= region.x0 || region.y1 <= region.y0)
        return;

    const Plane edge (item.edgeMask);
    const Plane erase (item.erase);
    const Plane texture (item.texture != nullptr ? item.texture : &untexturedChalk());
    const Plane edgeTexture (item.edgeTexture != nullptr ? item.edgeTexture : &untexturedChalk());
    const SxImageRgbaBytes* paint = item.paint;

    const int cr = chalk::chalkChannel (sxRed (item.chalkColor));
    const int cg = chalk::chalkChannel (sxGreen (item.chalkColor));
    const int cb = chalk::chalkChannel (sxBlue (item.chalkColor));
    const int ca = chalk::chalkChannel (sxAlpha (item.chalkColor));
    const float sn = std::sin (item.textureRotation);
    const float cs = std::cos (item.textureRotation);
    const float f = item.chalkColorStrength * 0.7f + 0.2f;
    const auto mw = static_cast<float> (mask.w), mh = static_cast<float> (mask.h);
    const auto tw = static_cast<float> (texture.w), th = static_cast<float> (texture.h);
    const auto ew = static_cast<float> (edgeTexture.w), eh = static_cast<float> (edgeTexture.h);

    for (int y = region.y0; y < region.y1; ++y)
    {
        auto* row = reinterpret_cast<SxPackedColor*> (canvas.getRow (y));
        for (int x = region.x0; x < region.x1; ++x)
        {
            float u = static_cast<float> (x), v = static_cast<float> (y);
            item.placement->unmapPoint (u, v);
            if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                continue;

            const float mx = u * mw, my = v * mh;
            const int m = chalk::sample8 (mask.p, mask.w, mask.h, mx, my, hiRes);
            const int keep = erase.exists() ? 255 - chalk::sample8 (erase.p, erase.w, erase.h,
                                                                    u * static_cast<float> (erase.w),
                                                                    v * static_cast<float> (erase.h), hiRes)
                                            : 255;
            if (keep == 0)
                continue;
            const int e = edge.exists() ? chalk::sample8 (edge.p, edge.w, edge.h, mx, my, hiRes) : 0;
            if (m == 0 && e == 0)
                continue;

            int r = cr, g = cg, b = cb;
            if (paint != nullptr)
            {
                const float px = u * static_cast<float> (paint->width);
                const float py = v * static_cast<float> (paint->height);
                const SxPackedColor p = hiRes ? paint->sample (1, px, py)
                                              : paint->getPixel (sx::truncToInt (px), sx::truncToInt (py));
                const int pa = sxAlpha (p);
                if (pa == 255)
                {
                    r = sxRed (p);
                    g = sxGreen (p);
                    b = sxBlue (p);
                }
                else if (pa != 0)
                {
                    const int s = chalk::product8 (255 - pa, ca);
                    r = (s * cr + pa * sxRed (p)) / (s + pa);
                    g = (s * cg + pa * sxGreen (p)) / (s + pa);
                    b = (s * cb + pa * sxBlue (p)) / (s + pa);
                }
            }

            const float tx = static_cast<float> (x) + item.textureOffset.x;
            const float ty = static_cast<float> (y) + item.textureOffset.y;
            SxPackedColor& out = row[x];
            if (m != 0)
            {
                const float ttx = wrap (tx * cs + ty * sn, tw);
                const float tty = wrap (ty * cs - tx * sn, th);
                int a =
                    chalk::product8 (chalk::sample8 (texture.p, texture.w, texture.h, ttx, tty, hiRes), m);
                if (keep != 255)
                    a = chalk::product8 (a, keep);
                out = chalk::over (r, g, b, chalk::scaleToByte (a, f), out);
            }
            if (e != 0)
            {
                const int t2 = chalk::sample8 (edgeTexture.p, edgeTexture.w, edgeTexture.h, wrap (tx, ew),
                                               wrap (ty, eh), hiRes);
                int a = chalk::product8 (t2, e);
                if (keep != 255)
                    a = chalk::product8 (a, keep);
                out = chalk::over (r, g, b, chalk::scaleToByte (a, f), out);
            }
        }
    }
}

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
