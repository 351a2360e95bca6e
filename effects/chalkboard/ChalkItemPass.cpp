#include "effects/chalkboard/ChalkItemPass.h"

#include "imaging/kernels/ChalkPixels.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/PixelLanes.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"
#include "model/RenderPassStop.h"
#include "model/SxTransform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace
{
// A plane as the pass reads it: w x h, of which the pixels held are those from (left, top) on,
// stride bytes a row (all of them for a plane that is whole: left and top 0, stride w).
struct Plane
{
    const uint8_t* p = nullptr;
    int w = 0, h = 0;
    int stride = 0, left = 0, top = 0;
    // top x stride + left: what comes off an offset into the whole to give one into the pixels held.
    int origin = 0;

    explicit Plane (const SxImageAlphaByte* image)
    {
        if (image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0)
        {
            p = image->pixels;
            w = stride = image->width;
            h = image->height;
        }
    }
    // One of an object's masks, part of its whole masks when the view says so.
    Plane (const SxImageAlphaByte* image, const ChalkItemView& view) : Plane (image)
    {
        if (exists() && view.maskWidth > 0 && view.maskHeight > 0)
        {
            w = view.maskWidth;
            h = view.maskHeight;
            left = view.maskX;
            top = view.maskY;
            origin = top * stride + left;
        }
    }
    bool exists() const { return p != nullptr; }
    bool isWhole() const { return origin == 0 && stride == w; }
    // Row y of the whole, to be indexed by a column of the whole less left.
    const uint8_t* row (int y) const
    {
        return p + static_cast<size_t> (y - top) * static_cast<size_t> (stride);
    }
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
struct ItemSetup;

// The terms of one row that the pixels of the row share.
struct RowTerms
{
    int y;
    float dyE1, dyE0, tySin, tyCos, edgeY;
};

// The bilinear samples of a mask over the columns of an upright object (ItemSetup::upright): the
// two mask rows a canvas row falls between, each already mixed across the columns, and the row
// weight. A row stays while the canvas rows that read it go by: at full resolution a mask is
// magnified, and several canvas rows fall between the same two mask rows.
struct MixedMaskRows
{
    std::vector<int32_t> top, bottom;
    int topRow = -1, bottomRow = -1, fy = 0;
};

// One row of the common case, eight pixels at a time (below ItemSetup); the upright one takes the
// chalk and edge masks' samples from their mixed rows.
void drawRowLanesNearest (const ItemSetup& s, SxPackedColor* row, const RowTerms& t);
void drawRowLanesBilinear (const ItemSetup& s, SxPackedColor* row, const RowTerms& t);
void drawRowLanesUpright (const ItemSetup& s, SxPackedColor* row, const RowTerms& t,
                          const MixedMaskRows& mask, const MixedMaskRows& edge);
// The nearest sampler's row of an upright object: maskRow and edgeRow are the mask rows the canvas
// row reads (edgeRow null without an edge mask).
void drawRowLanesUprightNearest (const ItemSetup& s, SxPackedColor* row, const RowTerms& t,
                                 const uint8_t* maskRow, const uint8_t* edgeRow);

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
    // Per column x (index x - x0): dx e0, e1 dx, tx cs, tx sn and the wrapped edge-texture column,
    // padded with zeros to whole groups of eight.
    std::vector<float> dxE0, dxE1, txCos, txSin, edgeX;
    // Affine, without paint or erasure: the rows go eight pixels at a time.
    bool lanes;
    // Of those, an object neither turned nor sheared: u depends on the column alone and v on the
    // row alone (each up to the sign of a zero term, which no sample sees).
    bool upright = false;
    // Upright only, per column (padded like the rest): -1 where u lies in [0, 1), else 0; and for
    // the chalk and edge masks the bilinear sampler's x0, x1 and fx of that column.
    struct MaskColumns
    {
        std::vector<int32_t> x0, x1, fx;
        // Per group of eight columns: all inside and x0 rising by one from lane to lane, so that the
        // nearest sampler reads the group's bytes of a mask row in one load.
        std::vector<uint8_t> runs;
    };
    std::vector<int32_t> insideColumn;
    MaskColumns maskColumns, edgeColumns;

    ItemSetup (const ChalkItemView& item, const Span& columns)
        : placement (*item.placement), mask (item.chalkMask, item), edge (item.edgeMask, item),
          erase (item.erase), texture (item.texture != nullptr ? item.texture : &untexturedChalk()),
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

        auto intOffsets = [] (const Plane& p)
        { return static_cast<long long> (p.w) * p.h <= std::numeric_limits<int32_t>::max(); };
        lanes = affine && !erase.exists() && paint == nullptr && intOffsets (mask) && intOffsets (edge) &&
                intOffsets (texture) && intOffsets (edgeTexture);
        const auto n = static_cast<size_t> (region.x1 - region.x0);
        const size_t padded = (n + sx::lanes::kLanes - 1) / sx::lanes::kLanes * sx::lanes::kLanes;
        dxE0.resize (padded), dxE1.resize (padded), txCos.resize (padded), txSin.resize (padded),
            edgeX.resize (padded);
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
        upright = lanes && placement.edgeUnit[1] == 0.0f && placement.shear == 0.0f;
        if (upright)
        {
            insideColumn.assign (padded, 0);
            for (size_t k = 0; k < n; ++k)
            {
                const float u = dxE0[k] * placement.invEdgeLength;
                insideColumn[k] = u >= 0.0f && u < 1.0f ? -1 : 0;
            }
            setMaskColumns (mask, maskColumns, padded);
            if (edge.exists())
                setMaskColumns (edge, edgeColumns, padded);
        }
    }

    // x0 = trunc (x) limited to the plane, x1 the next column while inside it, fx = trunc ((x - x0)
    // x 256) at most 256, as the samplers take them, for x = u x the chalk mask's width (the edge
    // mask is read at the chalk mask's positions) of each column inside.
    void setMaskColumns (const Plane& plane, MaskColumns& columns, size_t padded) const
    {
        columns.x0.assign (padded, 0);
        columns.x1.assign (padded, 0);
        columns.fx.assign (padded, 0);
        const float size = mw;
        for (size_t k = 0; k < padded; ++k)
        {
            if (insideColumn[k] == 0)
                continue;
            const float x = dxE0[k] * placement.invEdgeLength * size;
            const int x0 = std::min (static_cast<int> (x), plane.w - 1);
            columns.x0[k] = x0 - plane.left;
            columns.x1[k] = (x0 < plane.w - 1 ? x0 + 1 : x0) - plane.left;
            columns.fx[k] = std::min (static_cast<int> ((x - static_cast<float> (x0)) * 256.0f), 256);
        }
        const size_t lanes = sx::lanes::kLanes;
        columns.runs.assign (padded / lanes, 0);
        for (size_t g = 0; g < columns.runs.size(); ++g)
        {
            bool run = true;
            for (size_t j = 0; j < lanes && run; ++j)
                run = insideColumn[g * lanes + j] != 0 &&
                      columns.x0[g * lanes + j] == columns.x0[g * lanes] + static_cast<int32_t> (j);
            columns.runs[g] = run ? 1 : 0;
        }
    }

    // The row of a mask the nearest sampler reads for v (in [0, 1)) at the chalk mask's position.
    const uint8_t* nearestRow (const Plane& plane, float v) const
    {
        const int y = std::min (static_cast<int> (v * mh), plane.h - 1);
        return plane.row (y);
    }

    // Mask rows y0 and y1 mixed across the columns: (p0 x (256 - fx) + p1 x fx + 127) >> 8.
    void mixMaskRow (const Plane& plane, const MaskColumns& columns, int y, std::vector<int32_t>& out) const
    {
        const uint8_t* r = plane.row (y);
        out.resize (columns.x0.size());
        for (size_t k = 0; k < out.size(); ++k)
            out[k] = (r[columns.x0[k]] * (256 - columns.fx[k]) + r[columns.x1[k]] * columns.fx[k] + 127) >> 8;
    }

    // Brings rows to the mask rows that canvas row v falls between (v in [0, 1); y = v x the chalk
    // mask's height, as for the columns).
    void prepareMaskRows (const Plane& plane, const MaskColumns& columns, float v, MixedMaskRows& rows) const
    {
        const float y = v * mh;
        const int y0 = std::min (static_cast<int> (y), plane.h - 1);
        const int y1 = y0 < plane.h - 1 ? y0 + 1 : y0;
        rows.fy = std::min (static_cast<int> ((y - static_cast<float> (y0)) * 256.0f), 256);
        if (rows.topRow != y0 && rows.bottomRow == y0)
        {
            std::swap (rows.top, rows.bottom);
            std::swap (rows.topRow, rows.bottomRow);
        }
        if (rows.topRow != y0)
        {
            mixMaskRow (plane, columns, y0, rows.top);
            rows.topRow = y0;
        }
        if (rows.bottomRow != y1)
        {
            mixMaskRow (plane, columns, y1, rows.bottom);
            rows.bottomRow = y1;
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
        const SxPackedColor p = Bilinear ? paint->sample (SxColourSampling::bilinear, px, py)
                                         : paint->getPixel (sx::truncToInt (px), sx::truncToInt (py));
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

    template <bool Bilinear> static int sample (const Plane& plane, float x, float y)
    {
        if (plane.isWhole())
            return Bilinear ? chalk::sampleBilinear8 (plane.p, plane.w, plane.h, x, y)
                            : chalk::sampleNearest8 (plane.p, plane.w, plane.h, x, y);
        // The samplers' arithmetic over the whole, reading the pixels held.
        const int x0 = std::min (static_cast<int> (x), plane.w - 1);
        const int y0 = std::min (static_cast<int> (y), plane.h - 1);
        if (!Bilinear)
            return plane.row (y0)[x0 - plane.left];
        const int x1 = x0 < plane.w - 1 ? x0 + 1 : x0;
        const int y1 = y0 < plane.h - 1 ? y0 + 1 : y0;
        const int fx = std::min (static_cast<int> ((x - static_cast<float> (x0)) * 256.0f), 256);
        const int fy = std::min (static_cast<int> ((y - static_cast<float> (y0)) * 256.0f), 256);
        const uint8_t* r0 = plane.row (y0);
        const uint8_t* r1 = plane.row (y1);
        const int c0 = x0 - plane.left, c1 = x1 - plane.left;
        const int top = (r0[c0] * (256 - fx) + r0[c1] * fx + 127) >> 8;
        const int bottom = (r1[c0] * (256 - fx) + r1[c1] * fx + 127) >> 8;
        return (top * (256 - fy) + bottom * fy + 127) >> 8;
    }

    RowTerms rowTerms (int y) const
    {
        const float dy = static_cast<float> (y) - placement.mapOrigin.y;
        const float ty = static_cast<float> (y) + oy;
        return {y,       dy * placement.edgeUnit[1],         dy * placement.edgeUnit[0], ty * sn,
                ty * cs, chalk::wrapCoordinate (ty, eh, ieh)};
    }

    // Pixel x of a row. Affine: the placement has no perspective part, so the affine unmapping is
    // all of unmapPoint.
    template <bool Bilinear, bool Affine> void drawPixel (SxPackedColor* row, int x, const RowTerms& t) const
    {
        const auto k = static_cast<size_t> (x - region.x0);
        const float uRaw = (dxE0[k] + t.dyE1) * placement.invEdgeLength;
        const float vRaw = (t.dyE0 - dxE1[k]) * placement.invCross;
        float u = uRaw + vRaw * placement.shear, v = vRaw;
        if (!Affine)
        {
            const float uDen = v * placement.perspU + 1.0f;
            const float vDen = u * placement.perspV + 1.0f;
            v = static_cast<float> (static_cast<double> (vRaw) / static_cast<double> (vDen));
            u = static_cast<float> (static_cast<double> (u) / static_cast<double> (uDen));
        }
        if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
            return;

        const float mx = u * mw, my = v * mh;
        const int m = sample<Bilinear> (mask, mx, my);
        const int keep = erase.exists() ? 255 - sample<Bilinear> (erase, u * static_cast<float> (erase.w),
                                                                  v * static_cast<float> (erase.h))
                                        : 255;
        const int e = edge.exists() ? sample<Bilinear> (edge, mx, my) : 0;
        if (keep == 0 || (m == 0 && e == 0))
            return;

        int r, g, b;
        colourAt<Bilinear> (u, v, r, g, b);
        SxPackedColor& out = row[x];
        if (m != 0)
        {
            const float ttx = chalk::wrapCoordinate (txCos[k] + t.tySin, tw, itw);
            const float tty = chalk::wrapCoordinate (t.tyCos - txSin[k], th, ith);
            int a = chalk::product8 (sample<Bilinear> (texture, ttx, tty), m);
            if (keep != 255)
                a = chalk::product8 (a, keep);
            out = chalk::over (r, g, b, chalk::scaleToByte (a, f), out, reciprocals);
        }
        if (e != 0)
        {
            const int t2 = sample<Bilinear> (edgeTexture, edgeX[k], t.edgeY);
            int a = chalk::product8 (t2, e);
            if (keep != 255)
                a = chalk::product8 (a, keep);
            out = chalk::over (r, g, b, chalk::scaleToByte (a, f), out, reciprocals);
        }
    }

    // Rows [y0, y1) of the region.
    template <bool Bilinear, bool Affine> void drawRows (SxImageRgbaBytes& canvas, int y0, int y1) const
    {
        if (Bilinear && Affine && upright)
        {
            MixedMaskRows maskRows, edgeRows;
            for (int y = y0; y < y1; ++y)
            {
                const RowTerms t = rowTerms (y);
                const float v = t.dyE0 * placement.invCross;
                if (!(v >= 0.0f && v < 1.0f))
                    continue;
                prepareMaskRows (mask, maskColumns, v, maskRows);
                if (edge.exists())
                    prepareMaskRows (edge, edgeColumns, v, edgeRows);
                drawRowLanesUpright (*this, reinterpret_cast<SxPackedColor*> (canvas.getRow (y)), t, maskRows,
                                     edgeRows);
            }
            return;
        }
        if (!Bilinear && Affine && upright)
        {
            for (int y = y0; y < y1; ++y)
            {
                const RowTerms t = rowTerms (y);
                const float v = t.dyE0 * placement.invCross;
                if (!(v >= 0.0f && v < 1.0f))
                    continue;
                drawRowLanesUprightNearest (*this, reinterpret_cast<SxPackedColor*> (canvas.getRow (y)), t,
                                            nearestRow (mask, v),
                                            edge.exists() ? nearestRow (edge, v) : nullptr);
            }
            return;
        }
        for (int y = y0; y < y1; ++y)
        {
            auto* row = reinterpret_cast<SxPackedColor*> (canvas.getRow (y));
            const RowTerms t = rowTerms (y);
            if (Affine && lanes)
            {
                Bilinear ? drawRowLanesBilinear (*this, row, t) : drawRowLanesNearest (*this, row, t);
                continue;
            }
            for (int x = region.x0; x < region.x1; ++x)
                drawPixel<Bilinear, Affine> (row, x, t);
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

namespace lanes
{
using sx::lanes::Floats;
using sx::lanes::Ints;
using sx::lanes::kLanes;

[[gnu::always_inline]] inline Floats loadFloats (const float* p)
{
    Floats v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline Floats toFloats (Ints v)
{
    return sx::vec::convert<Floats> (v);
}

// trunc of non-negative floats in the int range.
[[gnu::always_inline]] inline Ints truncated (Floats v)
{
    return sx::vec::convert<Ints> (v);
}

[[gnu::always_inline]] inline Floats select (Ints mask, Floats a, Floats b)
{
    return (Floats)(((Ints)a & mask) | ((Ints)b & ~mask));
}

[[gnu::always_inline]] inline bool anyLane (Ints mask)
{
    uint64_t w[4];
    std::memcpy (w, &mask, sizeof w);
    return (w[0] | w[1] | w[2] | w[3]) != 0;
}

// chalk::wrapCoordinate for lanes whose values lie within 2^22 of 0 and need at most one size
// added after the correction; `ok` loses the lanes where that does not hold.
[[gnu::always_inline]] inline Floats wrap (Floats v, float size, float inverse, Ints& ok)
{
    const Floats zero = {}, big = zero + 4194304.0f, sizes = zero + size;
    ok &= (v > -big) & (v < big);
    v = select (ok, v, zero);
    Floats r = v - toFloats (truncated (v * inverse)) * sizes;
    const Ints negative = v < zero;
    // v >= 0: r < 0 gives r + size, r >= size gives r - size.
    const Floats up = select (r < zero, r + sizes, select (r >= sizes, r - sizes, r));
    // v < 0: r > 0 gives r - size, r <= -size gives r + size, then size is added while r < 0.
    Floats down = select (r > zero, r - sizes, select (r <= -sizes, r + sizes, r));
    down = select (down < zero, down + sizes, down);
    ok &= ~(negative & (down < zero));
    return select (negative, down, up);
}

// chalk::sampleNearest8 / sampleBilinear8 of each lane; positions are finite and not negative.
// Positions before the part a plane holds (those of lanes outside the object, read at 0) read its
// first column or row instead.
template <bool Bilinear> [[gnu::always_inline]] inline Ints sample (const Plane& plane, Floats x, Floats y)
{
    const Ints zero = {}, wLast = zero + (plane.w - 1), hLast = zero + (plane.h - 1);
    const Ints firstColumn = zero + plane.left, firstRow = zero + plane.top;
    const Ints xt = truncated (x), yt = truncated (y);
    const Ints xc = xt < wLast ? xt : wLast, yc = yt < hLast ? yt : hLast;
    const Ints x0 = xc > firstColumn ? xc : firstColumn, y0 = yc > firstRow ? yc : firstRow;
    // Offsets stay in the int range (ItemSetup::lanes); the bytes are read one by one into scalars
    // and only then made a vector.
    auto at = [&](Ints xs, Ints ys) __attribute__ ((always_inline))
    {
        int32_t o[kLanes];
        const Ints offsets = ys * plane.stride + xs - plane.origin;
        std::memcpy (o, &offsets, sizeof o);
        const uint8_t* p = plane.p;
        return Ints{p[o[0]], p[o[1]], p[o[2]], p[o[3]], p[o[4]], p[o[5]], p[o[6]], p[o[7]]};
    };
    if (!Bilinear)
        return at (x0, y0);
    const Ints x1 = x0 < wLast ? x0 + 1 : x0, y1 = y0 < hLast ? y0 + 1 : y0;
    const Ints full = zero + 256;
    const Ints fxt = truncated ((x - toFloats (x0)) * 256.0f), fyt = truncated ((y - toFloats (y0)) * 256.0f);
    const Ints fx = fxt < full ? fxt : full, fy = fyt < full ? fyt : full;
    const Ints top = (at (x0, y0) * (256 - fx) + at (x1, y0) * fx + 127) >> 8;
    const Ints bottom = (at (x0, y1) * (256 - fx) + at (x1, y1) * fx + 127) >> 8;
    return (top * (256 - fy) + bottom * fy + 127) >> 8;
}

// chalk::scaleToByte (chalk::product8 (a, b), f) of products a x b of bytes.
[[gnu::always_inline]] inline Ints alphaOf (Ints product, float f)
{
    return (Ints)sx::lanes::clampTruncToByte (
        toFloats ((Ints)sx::lanes::round255 ((sx::lanes::Pixels)product)) * f);
}

// ItemSetup::drawPixel for eight pixels at a time where the object is affine and has neither paint
// nor erasure: positions, samples and alphas in lanes, the over rule per pixel that gets any. A
// group whose texture positions need the slow remainder goes pixel by pixel.
//
// masks (k, inside, m, e) gives the group at column index k: the lanes inside the object, and the
// chalk and edge mask samples there (false when no lane is inside).
template <bool Bilinear, typename Masks>
[[gnu::always_inline]] inline void drawGroups (const ItemSetup& s, SxPackedColor* row, const RowTerms& t,
                                               Masks&& masks)
{
    const Floats zero = {};
    const int n = s.region.x1 - s.region.x0;
    for (int k0 = 0; k0 < n; k0 += kLanes)
    {
        const auto k = static_cast<size_t> (k0);
        Ints inside, m, e;
        if (!masks (k, inside, m, e))
            continue;
        // A layer whose mask is 0 in every lane inside puts nothing on the group (its alpha is 0
        // there), so its texture is not sampled.
        const bool chalkShows = anyLane (m & inside), edgeShows = anyLane (e & inside);
        if (!chalkShows && !edgeShows)
            continue;
        const int count = std::min (kLanes, n - k0);
        Ints chalkAlpha{}, edgeAlpha{};
        if (chalkShows)
        {
            Ints ok = inside;
            const Floats ttx = wrap (loadFloats (&s.txCos[k]) + t.tySin, s.tw, s.itw, ok);
            const Floats tty = wrap (t.tyCos - loadFloats (&s.txSin[k]), s.th, s.ith, ok);
            if (anyLane (inside & ~ok))
            {
                for (int j = 0; j < count; ++j)
                    s.drawPixel<Bilinear, true> (row, s.region.x0 + k0 + j, t);
                continue;
            }
            chalkAlpha = alphaOf (sample<Bilinear> (s.texture, ttx, tty) * m, s.f) & inside;
        }
        if (edgeShows)
            edgeAlpha =
                alphaOf (sample<Bilinear> (s.edgeTexture, loadFloats (&s.edgeX[k]), zero + t.edgeY) * e,
                         s.f) &
                inside;
        // m = 0 or e = 0 gives alpha 0, which leaves the pixel as it is, and so do the lanes outside
        // the object. Both layers go on in lanes: sx::lanes::over is chalk::over's arithmetic (its
        // reciprocal is the single-precision quotient the table holds for every alpha 1 .. 255).
        const sx::lanes::Pixels colour = sx::lanes::splat (sxPackColor (s.cr, s.cg, s.cb, 0));
        SxPackedColor* out = row + s.region.x0 + k0;
        sx::lanes::Pixels pixels = sx::lanes::loadSome (out, count);
        if (chalkShows)
            pixels = sx::lanes::over (colour | (sx::lanes::Pixels)chalkAlpha, pixels);
        if (edgeShows)
            pixels = sx::lanes::over (colour | (sx::lanes::Pixels)edgeAlpha, pixels);
        sx::lanes::storeSome (out, pixels, count);
    }
}

// Any affine object: the position of each pixel in the object, then the masks sampled there.
template <bool Bilinear>
[[gnu::always_inline]] inline void drawRowBody (const ItemSetup& s, SxPackedColor* row, const RowTerms& t)
{
    drawGroups<Bilinear> (
        s, row, t, [&](size_t k, Ints & inside, Ints & m, Ints & e) __attribute__ ((always_inline)) {
            const Floats zero = {}, one = zero + 1.0f;
            const Floats uRaw = (loadFloats (&s.dxE0[k]) + t.dyE1) * s.placement.invEdgeLength;
            const Floats vRaw = (t.dyE0 - loadFloats (&s.dxE1[k])) * s.placement.invCross;
            const Floats u0 = uRaw + vRaw * s.placement.shear;
            inside = (u0 >= zero) & (u0 < one) & (vRaw >= zero) & (vRaw < one);
            if (!anyLane (inside))
                return false;
            const Floats u = select (inside, u0, zero), v = select (inside, vRaw, zero);
            const Floats mx = u * s.mw, my = v * s.mh;
            m = sample<Bilinear> (s.mask, mx, my);
            e = s.edge.exists() ? sample<Bilinear> (s.edge, mx, my) : Ints{};
            return true;
        });
}

[[gnu::always_inline]] inline Ints loadInts (const int32_t* p)
{
    Ints v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

// A bilinear sample from two mixed mask rows: (top x (256 - fy) + bottom x fy + 127) >> 8.
[[gnu::always_inline]] inline Ints mixedSample (const MixedMaskRows& rows, size_t k)
{
    return (loadInts (&rows.top[k]) * (256 - rows.fy) + loadInts (&rows.bottom[k]) * rows.fy + 127) >> 8;
}

// An upright object with bilinear sampling (the row is known to lie inside it).
[[gnu::always_inline]] inline void drawRowUprightBody (const ItemSetup& s, SxPackedColor* row,
                                                       const RowTerms& t, const MixedMaskRows& maskRows,
                                                       const MixedMaskRows& edgeRows)
{
    drawGroups<true> (
        s, row, t, [&](size_t k, Ints & inside, Ints & m, Ints & e) __attribute__ ((always_inline)) {
            inside = loadInts (&s.insideColumn[k]);
            if (!anyLane (inside))
                return false;
            m = mixedSample (maskRows, k);
            e = s.edge.exists() ? mixedSample (edgeRows, k) : Ints{};
            return true;
        });
}

// A mask's nearest samples for the group at column index k of an upright object: its bytes of the
// mask row in one load where the group's columns run on (MaskColumns::runs), else one by one.
[[gnu::always_inline]] inline Ints nearestSamples (const uint8_t* maskRow,
                                                   const ItemSetup::MaskColumns& columns, size_t k)
{
    if (columns.runs[k / kLanes] != 0)
    {
        uint8_t b[kLanes];
        std::memcpy (b, maskRow + columns.x0[k], sizeof b);
        return Ints{b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]};
    }
    const int32_t* o = &columns.x0[k];
    return Ints{maskRow[o[0]], maskRow[o[1]], maskRow[o[2]], maskRow[o[3]],
                maskRow[o[4]], maskRow[o[5]], maskRow[o[6]], maskRow[o[7]]};
}

// An upright object with nearest sampling (the row is known to lie inside it).
[[gnu::always_inline]] inline void drawRowUprightNearestBody (const ItemSetup& s, SxPackedColor* row,
                                                              const RowTerms& t, const uint8_t* maskRow,
                                                              const uint8_t* edgeRow)
{
    drawGroups<false> (
        s, row, t, [&](size_t k, Ints & inside, Ints & m, Ints & e) __attribute__ ((always_inline)) {
            inside = loadInts (&s.insideColumn[k]);
            if (!anyLane (inside))
                return false;
            m = nearestSamples (maskRow, s.maskColumns, k);
            e = edgeRow != nullptr ? nearestSamples (edgeRow, s.edgeColumns, k) : Ints{};
            return true;
        });
}
} // namespace lanes

using sx::useAvx2;

[[gnu::always_inline]] inline void drawRowLanesNearestBody (const ItemSetup& s, SxPackedColor* row,
                                                            const RowTerms& t)
{
    lanes::drawRowBody<false> (s, row, t);
}
[[gnu::always_inline]] inline void drawRowLanesBilinearBody (const ItemSetup& s, SxPackedColor* row,
                                                             const RowTerms& t)
{
    lanes::drawRowBody<true> (s, row, t);
}
SX_BOTH_BUILDS (drawRowLanesNearest, (const ItemSetup& s, SxPackedColor* row, const RowTerms& t), (s, row, t))
SX_BOTH_BUILDS (drawRowLanesBilinear, (const ItemSetup& s, SxPackedColor* row, const RowTerms& t),
                (s, row, t))
[[gnu::always_inline]] inline void drawRowLanesUprightBody (const ItemSetup& s, SxPackedColor* row,
                                                            const RowTerms& t, const MixedMaskRows& mask,
                                                            const MixedMaskRows& edge)
{
    lanes::drawRowUprightBody (s, row, t, mask, edge);
}
[[gnu::always_inline]] inline void drawRowLanesUprightNearestBody (const ItemSetup& s, SxPackedColor* row,
                                                                   const RowTerms& t, const uint8_t* maskRow,
                                                                   const uint8_t* edgeRow)
{
    lanes::drawRowUprightNearestBody (s, row, t, maskRow, edgeRow);
}
SX_BOTH_BUILDS (drawRowLanesUprightNearest,
                (const ItemSetup& s, SxPackedColor* row, const RowTerms& t, const uint8_t* maskRow,
                 const uint8_t* edgeRow),
                (s, row, t, maskRow, edgeRow))
SX_BOTH_BUILDS (drawRowLanesUpright,
                (const ItemSetup& s, SxPackedColor* row, const RowTerms& t, const MixedMaskRows& mask,
                 const MixedMaskRows& edge),
                (s, row, t, mask, edge))

// The object's pixels inside rows (already cut to the canvas): its integer bounding box cut to
// them, or nothing when the object draws nothing.
// The pixels of the placement's integer bounding box inside rows (already cut to the canvas).
std::optional<Span> boxRegion (const SxImageRgbaBytes& canvas, const SxTransform& placement, const Span& rows)
{
    if (canvas.pixels == nullptr || canvas.width <= 0 || canvas.height <= 0)
        return std::nullopt;
    const SxBounds box = quadBoundingBox (placement);
    if (box.isEmptyValue())
        return std::nullopt;
    Span region = {sx::truncToInt (box.left), sx::truncToInt (box.top), sx::truncToInt (box.right) + 1,
                   sx::truncToInt (box.bottom) + 1};
    region = intersect (intersect (region, {0, 0, canvas.width, canvas.height}), rows);
    if (region.x1 <= region.x0 || region.y1 <= region.y0)
        return std::nullopt;
    return region;
}

std::optional<Span> itemRegion (const SxImageRgbaBytes& canvas, const ChalkItemView& item, const Span& rows)
{
    if (item.placement == nullptr || !Plane (item.chalkMask).exists())
        return std::nullopt;
    return boxRegion (canvas, *item.placement, rows);
}

void renderItems (SxImageRgbaBytes& canvas, const std::vector<ChalkItemView>& items, const Span& span,
                  bool hiRes, bool parallel, const RenderPassStop* stop)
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
        {
            if (stop != nullptr && stop->isRequested())
                return;
            setup->draw (canvas, y0, y1, hiRes);
        }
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
    renderItems (canvas, {item}, intersect (areaSpanOf (area, w, h), spanOf (rows, w, h)), hiRes, false,
                 nullptr);
}

bool chalkItemReachesArea (const SxImageRgbaBytes& canvas, const SxTransform& placement, const SxBounds& area)
{
    return boxRegion (canvas, placement, areaSpanOf (area, canvas.width, canvas.height)).has_value();
}

void renderChalkItems (SxImageRgbaBytes& canvas, const std::vector<ChalkItemView>& items,
                       const SxBounds& area, const SxBounds& rows, bool hiRes, bool parallel,
                       const RenderPassStop* stop)
{
    const int w = canvas.width, h = canvas.height;
    const Span span = intersect (areaSpanOf (area, w, h), spanOf (rows, w, h));
    if (items.empty() || span.y1 <= span.y0 || span.x1 <= span.x0)
        return;
    renderItems (canvas, items, span, hiRes, parallel, stop);
}
