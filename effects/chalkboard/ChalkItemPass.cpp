#include "effects/chalkboard/ChalkItemPass.h"

#include "imaging/kernels/ChalkPixels.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelPieces.h"
#include "model/SxTransform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>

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

namespace
{
// Whether test holds for any of the n values from p, looked for in blocks on the worker pool; a
// block starts only while nothing has been found.
template <typename T, typename Test> bool anyValue (const T* p, size_t n, Test test)
{
    constexpr size_t kBlock = 1 << 16;
    const size_t blocks = (n + kBlock - 1) / kBlock;
    if (blocks > static_cast<size_t> (1 << 30))
        return std::any_of (p, p + n, test);
    std::atomic<bool> found{false};
    sx::parallelPieces (0, static_cast<int> (blocks), 1,
                        [&] (int b0, int b1)
                        {
                            for (size_t b = static_cast<size_t> (b0); b < static_cast<size_t> (b1); ++b)
                            {
                                if (found.load (std::memory_order_relaxed))
                                    return;
                                const T* first = p + b * kBlock;
                                if (std::any_of (first, p + std::min (n, (b + 1) * kBlock), test))
                                    found.store (true, std::memory_order_relaxed);
                            }
                        });
    return found.load();
}
} // namespace

void setPaintAndErase (ChalkItemView& view, const SxImageRgbaBytes* paint, const SxImageAlphaByte* erase)
{
    view.paint = nullptr;
    view.erase = nullptr;
    if (paint != nullptr && paint->pixels != nullptr &&
        anyValue (paint->pixels, paint->pixelCount(), [] (SxPackedColor c) { return sxAlpha (c) != 0; }))
        view.paint = paint;
    if (erase != nullptr && erase->pixels != nullptr &&
        anyValue (erase->pixels, erase->pixelCount(), [] (uint8_t v) { return v != 0; }))
        view.erase = erase;
}

namespace
{
// What the row loop needs of one object over its columns [x0, x1), worked out once per pass.
// Every term of the unmapping and of the texture positions that depends on the column alone is
// kept per column and every term of the row once per row; each is the same product of the same
// floats as in SxTransform::unmapAffine and in the texture rotation, and the sums are taken in
// the same order, so every position is the one worked out pixel by pixel.
struct ItemSetup
{
    const SxTransform& placement;
    Plane mask, edge, erase, texture, edgeTexture;
    const SxImageRgbaBytes* paint;
    int cr, cg, cb, ca;
    float sn, cs, f, ox, oy;
    float mw, mh, tw, th, ew, eh, itw, ith, iew, ieh;
    const float* reciprocals;
    Span region;
    bool affine;
    // Per column x (index x - x0): dx e0, e1 dx, tx cs, tx sn and the wrapped edge-texture column.
    std::vector<float> dxE0, dxE1, txCos, txSin, edgeX;

    ItemSetup (const ChalkItemView& item, const Span& columns)
        : placement (*item.placement), mask (item.chalkMask), edge (item.edgeMask), erase (item.erase),
          texture (item.texture != nullptr ? item.texture : &untexturedChalk()),
          edgeTexture (item.edgeTexture != nullptr ? item.edgeTexture : &untexturedChalk()),
          paint (item.paint), region (columns)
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
        affine = placement.perspU == 0.0f && placement.perspV == 0.0f;

        const auto n = static_cast<size_t> (region.x1 - region.x0);
        dxE0.resize (n), dxE1.resize (n), txCos.resize (n), txSin.resize (n), edgeX.resize (n);
        for (size_t k = 0; k < n; ++k)
        {
            const float x = static_cast<float> (region.x0 + static_cast<int> (k));
            const float dx = x - placement.mapOrigin.x;
            dxE0[k] = dx * placement.edgeUnit[0];
            dxE1[k] = placement.edgeUnit[1] * dx;
            const float tx = x + ox;
            txCos[k] = tx * cs;
            txSin[k] = tx * sn;
            edgeX[k] = chalk::wrapCoordinate (tx, ew, iew);
        }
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

    // Rows [y0, y1) of the region. Affine: the placement has no perspective part, so the affine
    // unmapping is all of unmapPoint.
    template <bool Bilinear, bool Affine> void drawRows (SxImageRgbaBytes& canvas, int y0, int y1) const
    {
        auto sample = [] (const Plane& plane, float x, float y)
        {
            return Bilinear ? chalk::sampleBilinear8 (plane.p, plane.w, plane.h, x, y)
                            : chalk::sampleNearest8 (plane.p, plane.w, plane.h, x, y);
        };
        const float e0 = placement.edgeUnit[0], e1 = placement.edgeUnit[1];
        const float invEdgeLength = placement.invEdgeLength, invCross = placement.invCross;
        const float shear = placement.shear, perspU = placement.perspU, perspV = placement.perspV;
        const float fmw = static_cast<float> (erase.w), fmh = static_cast<float> (erase.h);
        for (int y = y0; y < y1; ++y)
        {
            auto* row = reinterpret_cast<SxPackedColor*> (canvas.getRow (y));
            const float dy = static_cast<float> (y) - placement.mapOrigin.y;
            const float dyE1 = dy * e1, dyE0 = dy * e0;
            const float ty = static_cast<float> (y) + oy;
            const float tySin = ty * sn, tyCos = ty * cs;
            const float edgeY = chalk::wrapCoordinate (ty, eh, ieh);
            for (int x = region.x0; x < region.x1; ++x)
            {
                const auto k = static_cast<size_t> (x - region.x0);
                const float uRaw = (dxE0[k] + dyE1) * invEdgeLength;
                const float vRaw = (dyE0 - dxE1[k]) * invCross;
                float u = uRaw + vRaw * shear, v = vRaw;
                if (!Affine)
                {
                    const float uDen = v * perspU + 1.0f;
                    const float vDen = u * perspV + 1.0f;
                    v = static_cast<float> (static_cast<double> (vRaw) / static_cast<double> (vDen));
                    u = static_cast<float> (static_cast<double> (u) / static_cast<double> (uDen));
                }
                if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                    continue;

                const float mx = u * mw, my = v * mh;
                const int m = sample (mask, mx, my);
                const int keep = erase.exists() ? 255 - sample (erase, u * fmw, v * fmh) : 255;
                const int e = edge.exists() ? sample (edge, mx, my) : 0;
                if (keep == 0 || (m == 0 && e == 0))
                    continue;

                int r, g, b;
                colourAt<Bilinear> (u, v, r, g, b);
                SxPackedColor& out = row[x];
                if (m != 0)
                {
                    const float ttx = chalk::wrapCoordinate (txCos[k] + tySin, tw, itw);
                    const float tty = chalk::wrapCoordinate (tyCos - txSin[k], th, ith);
                    int a = chalk::product8 (sample (texture, ttx, tty), m);
                    if (keep != 255)
                        a = chalk::product8 (a, keep);
                    out = chalk::over (r, g, b, chalk::scaleToByte (a, f), out, reciprocals);
                }
                if (e != 0)
                {
                    const int t2 = sample (edgeTexture, edgeX[k], edgeY);
                    int a = chalk::product8 (t2, e);
                    if (keep != 255)
                        a = chalk::product8 (a, keep);
                    out = chalk::over (r, g, b, chalk::scaleToByte (a, f), out, reciprocals);
                }
            }
        }
    }

    // Rows [y0, y1) cut to the region.
    void draw (SxImageRgbaBytes& canvas, int y0, int y1, bool hiRes) const
    {
        y0 = std::max (y0, region.y0);
        y1 = std::min (y1, region.y1);
        if (y1 <= y0)
            return;
        if (hiRes)
            affine ? drawRows<true, true> (canvas, y0, y1) : drawRows<true, false> (canvas, y0, y1);
        else
            affine ? drawRows<false, true> (canvas, y0, y1) : drawRows<false, false> (canvas, y0, y1);
    }
};

// The object's pixels inside rows (already cut to the canvas): its integer bounding box cut to
// them, or nothing when the object draws nothing.
std::optional<Span> itemRegion (const SxImageRgbaBytes& canvas, const ChalkItemView& item, const Span& rows)
{
    if (item.placement == nullptr || !Plane (item.chalkMask).exists() || canvas.pixels == nullptr ||
        canvas.width <= 0 || canvas.height <= 0)
        return std::nullopt;
    const SxBounds box = quadBoundingBox (*item.placement);
    if (box.isEmptyValue())
        return std::nullopt;
    Span region = {sx::truncToInt (box.left), sx::truncToInt (box.top), sx::truncToInt (box.right) + 1,
                   sx::truncToInt (box.bottom) + 1};
    region = intersect (intersect (region, {0, 0, canvas.width, canvas.height}), rows);
    if (region.x1 <= region.x0 || region.y1 <= region.y0)
        return std::nullopt;
    return region;
}

void renderItems (SxImageRgbaBytes& canvas, const std::vector<ChalkItemView>& items, const Span& span,
                  bool hiRes, bool parallel)
{
    std::vector<std::unique_ptr<ItemSetup>> setups;
    for (const auto& item : items)
        if (const auto region = itemRegion (canvas, item, span))
            setups.push_back (std::make_unique<ItemSetup> (item, *region));
    if (setups.empty())
        return;
    auto band = [&] (int y0, int y1)
    {
        for (const auto& setup : setups)
            setup->draw (canvas, y0, y1, hiRes);
    };
    if (parallel)
        sx::parallelPieces (span.y0, span.y1, 8, band);
    else
        band (span.y0, span.y1);
}
} // namespace

void renderChalkItem (SxImageRgbaBytes& canvas, const ChalkItemView& item, const SxBounds& area,
                      const SxBounds& rows, bool hiRes)
{
    const int w = canvas.width, h = canvas.height;
    renderItems (canvas, {item}, intersect (areaSpanOf (area, w, h), spanOf (rows, w, h)), hiRes, false);
}

void renderChalkItems (SxImageRgbaBytes& canvas, const std::vector<ChalkItemView>& items,
                       const SxBounds& area, const SxBounds& rows, bool hiRes, bool parallel)
{
    const int w = canvas.width, h = canvas.height;
    const Span span = intersect (areaSpanOf (area, w, h), spanOf (rows, w, h));
    if (items.empty() || span.y1 <= span.y0 || span.x1 <= span.x0)
        return;
    renderItems (canvas, items, span, hiRes, parallel);
}
