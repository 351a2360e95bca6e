// Resampling of colour images: sampling at a float position, rectangle mapping, resizing.
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/KeptPixelBlocks.h"

#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/GraySampler.h"
#include "imaging/kernels/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace sx::vec;

using sx::clampInt;
using sx::clampToByte;
using sx::truncToInt;

constexpr int kShifts[4] = {0, 8, 16, 24}; // alpha, red, green, blue within the word

inline int channel (SxPackedColor c, int shift)
{
    return static_cast<int> ((c >> shift) & 0xffu);
}

inline SxPackedColor pixelAt (const SxImageRgbaBytes& im, int x, int y)
{
    return im.pixels[static_cast<size_t> (x) + static_cast<size_t> (y) * static_cast<size_t> (im.width)];
}

// The smooth cubic blend of four values at fraction h: passes through p1 at h = 0 and p2 at h = 1.
inline float smoothBlend (float p0, float p1, float p2, float p3, float h)
{
    const float u = 1.0f - h;
    const float L = (p1 - (p0 + p2) * 0.5f) * (1.0f - h * h * h) + (p0 + (p2 - p0) * (h + 1.0f) * 0.5f);
    const float R = (p2 - (p1 + p3) * 0.5f) * (1.0f - u * u * u) + (p1 + (p3 - p1) * h * 0.5f);
    const float S = h * h * (3.0f - 2.0f * h);
    return L * (1.0f - S) + R * S;
}

// The four channels of a pixel as floats (alpha, red, green, blue in lanes 0 .. 3).
inline Floats128 channels (SxPackedColor p)
{
    const Bits128 z = zero128();
    return toFloats (unpackLo16 (unpackLo8 (fromInt32 (static_cast<int> (p)), z), z));
}

// trunc of each lane, limited to 0..255, back into a pixel.
inline Bits128 truncated (Floats128 v)
{
    return truncToInts (v);
}
inline SxPackedColor toPixel (Bits128 v)
{
    const Bits128 words = pack32To16 (v, v);
    return static_cast<SxPackedColor> (lowInt32 (pack16ToU8 (words, words)));
}

// Column or row position of the bilinear sample: the whole position, the next one (within the
// image) and the fraction.
struct LinearTap
{
    int at, next;
    float t;
};

// The position clamped into 0 .. size - 1 (NaN gives none: the sample is then 0).
inline bool linearTap (float p, int size, LinearTap& tap)
{
    p = p < 0.0f ? 0.0f : (p > static_cast<float> (size - 1) ? static_cast<float> (size - 1) : p);
    if (!(p == p))
        return false;
    tap.at = clampInt (truncToInt (p), 0, size - 1);
    tap.next = std::min (tap.at + 1, size - 1);
    tap.t = p - static_cast<float> (tap.at);
    return true;
}

// Bilinear sample: per channel top = clamp(trunc(c(X, Y0) (1 - tx) + c(X1, Y0) tx)), bottom
// likewise from rows Y1, then clamp(trunc(top (1 - fy) + bottom fy)), in single precision; the four
// channels side by side in one register.
SxPackedColor sampleBilinear (const SxImageRgbaBytes& im, const LinearTap& tx, const LinearTap& ty)
{
    const SxPackedColor* r0 = im.pixels + static_cast<size_t> (ty.at) * static_cast<size_t> (im.width);
    const SxPackedColor* r1 = im.pixels + static_cast<size_t> (ty.next) * static_cast<size_t> (im.width);
    const Floats128 wa = splatFloats128 (1.0f - tx.t), wb = splatFloats128 (tx.t);
    const Bits128 top = truncated (add (mul (channels (r0[tx.at]), wa), mul (channels (r0[tx.next]), wb)));
    const Bits128 bottom = truncated (add (mul (channels (r1[tx.at]), wa), mul (channels (r1[tx.next]), wb)));
    // Convex combinations of bytes stay within 0 .. 255, so no limiting is needed before the next step.
    const Floats128 v = add (mul (toFloats (top), splatFloats128 (1.0f - ty.t)),
                             mul (toFloats (bottom), splatFloats128 (ty.t)));
    return toPixel (truncated (v));
}

// Bicubic or the smooth cubic blend over the 4 x 4 taps around (X, Y).
SxPackedColor sampleCubic (const SxImageRgbaBytes& im, float x, float y, bool keys)
{
    const int X = truncToInt (x), Y = truncToInt (y);
    const float tx = x - static_cast<float> (X), ty = y - static_cast<float> (Y);
    float wx[4], wy[4];
    sx::cubicWeights (tx, wx);
    sx::cubicWeights (ty, wy);
    SxPackedColor taps[4][4];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            taps[j][i] =
                pixelAt (im, clampInt (X - 1 + i, 0, im.width - 1), clampInt (Y - 1 + j, 0, im.height - 1));
    SxPackedColor out = 0;
    for (int shift : kShifts)
    {
        float rows[4];
        for (int j = 0; j < 4; ++j)
        {
            const float p0 = static_cast<float> (channel (taps[j][0], shift)),
                        p1 = static_cast<float> (channel (taps[j][1], shift));
            const float p2 = static_cast<float> (channel (taps[j][2], shift)),
                        p3 = static_cast<float> (channel (taps[j][3], shift));
            rows[j] = keys ? sx::cubicSum (p0, p1, p2, p3, wx) : smoothBlend (p0, p1, p2, p3, tx);
        }
        const float v = keys ? sx::cubicSum (rows[0], rows[1], rows[2], rows[3], wy)
                             : smoothBlend (rows[0], rows[1], rows[2], rows[3], ty);
        out |= static_cast<SxPackedColor> (clampToByte (truncToInt (v + 0.5f))) << shift;
    }
    return out;
}

// Destination columns x0..x1 and rows y0..y1 (inclusive) that drawScaled writes.
struct Clip
{
    int x0, x1, y0, y1;
};

// Box spans: positions begin .. end - 1 with b = s0 + (x - d0) k, a the same for x + 1, end the
// whole positions below (a > b ? a : b + 1) and begin = trunc(b), both limited to `limit`, so a
// span that starts past the source is empty there (begin = end = limit) and never indexes beyond
// it. Positions below 0 stay: they count, as zeros.
struct Span
{
    int begin, end;
    long long size() const { return static_cast<long long> (end) - begin; }
};

Span boxSpan (float s0, float d0, float k, int x, int limit)
{
    const float b = s0 + (static_cast<float> (x) - d0) * k;
    const float a = s0 + (static_cast<float> (x + 1) - d0) * k;
    const float last = std::min (a > b ? a : b + 1.0f, static_cast<float> (limit));
    const int begin = std::min (truncToInt (b), limit);
    return {begin, std::max (begin, truncToInt (std::ceil (last)))};
}

// Sums of at most this many bytes per channel stay exact in single precision in any order.
constexpr long long kExactSumCount = 16777216 / 255;

void drawBox (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const SxBounds& sa, const SxBounds& da,
              float kx, float ky, const Clip& c)
{
    const int n = c.x1 - c.x0 + 1;
    std::vector<Span> cols (static_cast<size_t> (n));
    int colLo = src.width, colHi = 0;
    long long widest = 0;
    for (int i = 0; i < n; ++i)
    {
        const Span sp = boxSpan (sa.left, da.left, kx, c.x0 + i, src.width);
        cols[static_cast<size_t> (i)] = sp;
        colLo = std::min (colLo, std::max (sp.begin, 0));
        colHi = std::max (colHi, sp.end);
        widest = std::max (widest, sp.size());
    }
    colLo = std::min (colLo, colHi);

    sx::parallelPieces (
        c.y0, c.y1 + 1, 16,
        [&] (int ya, int yb)
        {
            // Per source column, four 32-bit channel sums (alpha, red, green, blue), then running sums.
            std::vector<uint32_t> sums ((static_cast<size_t> (src.width) + 1) * 4);
            auto at = [&] (int x)
            { return reinterpret_cast<Bits128*> (sums.data() + static_cast<size_t> (x) * 4); };
            for (int y = ya; y < yb; ++y)
            {
                const Span rows = boxSpan (sa.top, da.top, ky, y, src.height);
                if (rows.end <= rows.begin)
                    continue; // no source row: the destination row keeps its pixels
                const long long nRows = rows.size();
                const int r0 = std::max (rows.begin, 0);
                SxPackedColor* out =
                    dst.pixels + static_cast<size_t> (y) * static_cast<size_t> (dst.width) + c.x0;

                if (nRows * widest <= kExactSumCount)
                {
                    const Bits128 z = zero128();
                    for (int x = colLo; x <= colHi; ++x)
                        store128 (at (x), z);
                    for (int r = r0; r < rows.end; ++r)
                    {
                        const SxPackedColor* in =
                            src.pixels + static_cast<size_t> (r) * static_cast<size_t> (src.width);
                        for (int x = colLo; x < colHi; ++x)
                        {
                            const Bits128 p =
                                unpackLo16 (unpackLo8 (fromInt32 (static_cast<int> (in[x])), z), z);
                            store128 (at (x + 1), add32 (load128 (at (x + 1)), p));
                        }
                    }
                    for (int x = colLo; x < colHi; ++x)
                        store128 (at (x + 1), add32 (load128 (at (x + 1)), load128 (at (x))));
                    for (int i = 0; i < n; ++i)
                    {
                        const Span sp = cols[static_cast<size_t> (i)];
                        const long long count = sp.size() * nRows;
                        const int b = std::max (sp.begin, 0);
                        if (count <= 0 || sp.end <= b)
                        {
                            out[i] = 0; // no pixel, or only pixels left of the source (they count as 0)
                            continue;
                        }
                        const Bits128 total = sub32 (load128 (at (sp.end)), load128 (at (b)));
                        const Floats128 mean =
                            mul (toFloats (total), splatFloats128 (1.0f / static_cast<float> (count)));
                        const Bits128 words = pack32To16 (truncToInts (mean), zero128());
                        out[i] = static_cast<SxPackedColor> (lowInt32 (pack16ToU8 (words, words)));
                    }
                    continue;
                }
                // Large boxes: single-precision sums in row order, as defined.
                for (int i = 0; i < n; ++i)
                {
                    const Span sp = cols[static_cast<size_t> (i)];
                    const long long count = sp.size() * nRows;
                    float total[4] = {};
                    for (int r = r0; r < rows.end; ++r)
                        for (int x = std::max (sp.begin, 0); x < sp.end; ++x)
                            for (int ch = 0; ch < 4; ++ch)
                                total[ch] += static_cast<float> (channel (pixelAt (src, x, r), kShifts[ch]));
                    SxPackedColor v = 0;
                    if (count > 0)
                        for (int ch = 0; ch < 4; ++ch)
                            v |= static_cast<SxPackedColor> (clampToByte (
                                     truncToInt (total[ch] * (1.0f / static_cast<float> (count)))))
                                 << kShifts[ch];
                    out[i] = v;
                }
            }
        });
}
// Frees the image's buffer (when it owns it) and takes over the other's buffer and size; the
// identifier stays.
void takeBuffer (SxImageRgbaBytes& image, SxImageRgbaBytes& fresh)
{
    if (image.ownsPixels)
        sx::givePixelBlock (image.pixels);
    image.pixels = fresh.pixels;
    image.width = fresh.width;
    image.height = fresh.height;
    image.ownsPixels = true;
    fresh.pixels = nullptr;
    fresh.ownsPixels = false;
}
} // namespace

SxPackedColor SxImageRgbaBytes::sample (SxColourSampling mode, float x, float y) const
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return 0;
    x = x < 0.0f ? 0.0f : (x > static_cast<float> (width - 1) ? static_cast<float> (width - 1) : x);
    y = y < 0.0f ? 0.0f : (y > static_cast<float> (height - 1) ? static_cast<float> (height - 1) : y);
    if (!(x == x) || !(y == y))
        return 0;
    switch (mode)
    {
    case SxColourSampling::nearest:
        return pixelAt (*this, truncToInt (x), truncToInt (y));
    case SxColourSampling::bilinear:
    {
        LinearTap tx, ty;
        return linearTap (x, width, tx) && linearTap (y, height, ty) ? sampleBilinear (*this, tx, ty) : 0;
    }
    case SxColourSampling::bicubic:
        return sampleCubic (*this, x, y, true);
    default:
        return sampleCubic (*this, x, y, false);
    }
}

void SxImageRgbaBytes::drawScaled (const SxImageRgbaBytes& source, const SxBounds& sa, const SxBounds& da,
                                   SxResampling mode)
{
    if (pixels == nullptr || source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        return;
    if (std::trunc (sa.right - sa.left) == std::trunc (da.right - da.left) &&
        std::trunc (sa.bottom - sa.top) == std::trunc (da.bottom - da.top))
    {
        copyRect (source, sa, da.left, da.top);
        return;
    }
    const Clip c{std::max (truncToInt (da.left), 0), std::min (truncToInt (da.right), width - 1),
                 std::max (truncToInt (da.top), 0), std::min (truncToInt (da.bottom), height - 1)};
    if (c.x1 < c.x0 || c.y1 < c.y0)
        return;
    const bool wider = da.right - da.left > sa.right - sa.left;
    bool box = false;
    switch (mode)
    {
    case SxResampling::nearest:
    case SxResampling::bilinear:
    case SxResampling::bicubic: // drawn bilinear
        break;
    case SxResampling::boxAverage:
        box = true;
        break;
    case SxResampling::bySize:
        box = !wider;
        break;
    default: // clear and unnamed values draw nothing
        return;
    }
    // Scales between inclusive sizes; a destination narrower than one pixel counts as one.
    const float kx = static_cast<float> (truncToInt (sa.right - sa.left + 1.0f)) /
                     static_cast<float> (std::max (truncToInt (da.right - da.left + 1.0f), 1));
    const float ky = static_cast<float> (truncToInt (sa.bottom - sa.top + 1.0f)) /
                     static_cast<float> (std::max (truncToInt (da.bottom - da.top + 1.0f), 1));

    if (box)
    {
        drawBox (*this, source, sa, da, kx, ky, c);
        return;
    }
    // The bilinear columns once for all rows (a column whose position is not a number stays 0).
    std::vector<LinearTap> columns (static_cast<size_t> (c.x1 - c.x0 + 1));
    for (int x = c.x0; x <= c.x1; ++x)
    {
        LinearTap& tap = columns[static_cast<size_t> (x - c.x0)];
        if (!linearTap ((static_cast<float> (x) - da.left) * kx + sa.left, source.width, tap))
            tap.t = std::numeric_limits<float>::quiet_NaN();
    }
    sx::parallelPieces (c.y0, c.y1 + 1, 16,
                        [&] (int ya, int yb)
                        {
                            for (int y = ya; y < yb; ++y)
                            {
                                SxPackedColor* out =
                                    pixels + static_cast<size_t> (y) * static_cast<size_t> (width);
                                const float fy = (static_cast<float> (y) - da.top) * ky + sa.top;
                                if (mode == SxResampling::nearest)
                                {
                                    const int sy = truncToInt (fy);
                                    for (int x = c.x0; x <= c.x1; ++x)
                                    {
                                        const int sx =
                                            truncToInt ((static_cast<float> (x) - da.left) * kx + sa.left);
                                        out[x] = sy >= 0 && sy < source.height && sx >= 0 && sx < source.width
                                                     ? pixelAt (source, sx, sy)
                                                     : 0;
                                    }
                                    continue;
                                }
                                LinearTap ty;
                                const bool row = linearTap (fy, source.height, ty);
                                for (int x = c.x0; x <= c.x1; ++x)
                                {
                                    const LinearTap& tx = columns[static_cast<size_t> (x - c.x0)];
                                    out[x] = row && tx.t == tx.t ? sampleBilinear (source, tx, ty) : 0;
                                }
                            }
                        });
}

void SxImageRgbaBytes::resize (int newWidth, int newHeight, SxResampling quality)
{
    SxImageRgbaBytes fresh (std::max (newWidth, 0), std::max (newHeight, 0));
    if (quality != SxResampling::clear && pixels != nullptr && width > 0 && height > 0)
    {
        const SxResampling mode =
            quality == SxResampling::bySize
                ? (fresh.width < width ? SxResampling::boxAverage : SxResampling::bilinear)
                : quality;
        fresh.drawScaled (
            *this, {0.0f, 0.0f, static_cast<float> (width - 1), static_cast<float> (height - 1)},
            {0.0f, 0.0f, static_cast<float> (fresh.width - 1), static_cast<float> (fresh.height - 1)}, mode);
    }
    takeBuffer (*this, fresh);
}

void SxImageRgbaBytes::resizeToFill (const SxBounds& area, SxResampling mode)
{
    const int tw = std::max (truncToInt (area.right - area.left + 1.0f), 0);
    const int th = std::max (truncToInt (area.bottom - area.top + 1.0f), 0);
    SxBounds target{0.0f, 0.0f, static_cast<float> (width - 1), static_cast<float> (height - 1)};
    if (width != 0 && height != 0)
    {
        const double aspect = static_cast<double> (width) / static_cast<double> (height);
        double sw = tw, sh = th;
        if (static_cast<double> (th) > static_cast<double> (tw) / aspect)
            sw = th * aspect;
        else
            sh = tw / aspect;
        const double ox = static_cast<double> (area.left) - 0.5 * (sw - tw);
        const double oy = static_cast<double> (area.top) - 0.5 * (sh - th);
        target = {static_cast<float> (ox), static_cast<float> (oy), static_cast<float> (ox + sw - 1.0),
                  static_cast<float> (oy + sh - 1.0)};
    }
    SxImageRgbaBytes fresh (tw, th);
    if (pixels != nullptr && width > 0 && height > 0)
        fresh.drawScaled (*this,
                          {0.0f, 0.0f, static_cast<float> (width - 1), static_cast<float> (height - 1)},
                          target, mode);
    takeBuffer (*this, fresh);
}
