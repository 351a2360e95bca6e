#include "imaging/kernels/BlendModes.h"

#include "imaging/PixelArea.h"
#include "imaging/PixelMath.h"
#include "imaging/kernels/ClampTrunc.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/PixelLanes.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sx
{
namespace
{
// ---- Blend values B (Cb, Ct) per colour channel ----------------------------------------------

int colorBurnValue (int cb, int ct)
{
    if (ct == 0)
        return 0;
    const float fb = static_cast<float> (cb) / 255.0f;
    const float ft = static_cast<float> (ct) / 255.0f;
    const double x = 1.0 - (1.0 - static_cast<double> (fb)) / static_cast<double> (ft);
    if (x <= 0.0)
        return 0;
    return minInt (255, static_cast<int> (x * 255.0));
}

int colorDodgeValue (int cb, int ct)
{
    const auto q =
        static_cast<uint16_t> ((256u * static_cast<unsigned> (cb)) / (256u - static_cast<unsigned> (ct)));
    return minInt (255, q);
}

// Multiplies below 128 and screens from 128 on, switching on `test` (the base for Overlay, the top
// for Hard Light).
int overlaySwitchValue (int test, int cb, int ct)
{
    if (test < 128)
        return minInt (255, (2 * ct * cb) / 255);
    return maxInt (0, 255 - (2 * (255 - ct) * (255 - cb)) / 255);
}

int softLightValue (int cb, int ct)
{
    const int m = round255 (ct * cb);
    const int s = 255 - round255 ((255 - ct) * (255 - cb));
    return round255 ((255 - cb) * m) + round255 (cb * s);
}

// v / 255 in single precision and 1 - v / 255, for every byte value (for the lookup tables).
struct ByteFractions
{
    std::array<float, 256> of{};
    std::array<float, 256> oneMinus{};
    ByteFractions()
    {
        for (size_t v = 0; v < 256; ++v)
        {
            of[v] = static_cast<float> (v) / 255.0f;
            oneMinus[v] = 1.0f - of[v];
        }
    }
};

const ByteFractions& byteFractions()
{
    static const ByteFractions fractions;
    return fractions;
}

// Linear Light weighs a dodging part D (the Color Dodge value) against a darkening part
// Q = Cb - (255 - Cb) (255 - Ct) / 255 by the top channel, both first scaled by at = At / 255.
int linearLightDarkening (int cb, int ct, const ByteFractions& f)
{
    return clampTruncToByte ((f.oneMinus[static_cast<size_t> (cb)] * -255.0f) *
                                 f.oneMinus[static_cast<size_t> (ct)] +
                             static_cast<float> (cb));
}

[[gnu::always_inline]] inline int linearLightMix (int d, int q, int ct, float at, const ByteFractions& f)
{
    const int p = clampTruncToByte (static_cast<float> (d) * at);
    const int r = clampTruncToByte (static_cast<float> (q) * at);
    return static_cast<int> (static_cast<float> (p) * f.of[static_cast<size_t> (ct)] +
                             static_cast<float> (r) * f.oneMinus[static_cast<size_t> (ct)]);
}

int blendValue (BlendMode mode, int cb, int ct, float at)
{
    switch (mode)
    {
    case BlendMode::darken:
        return minInt (cb, ct);
    case BlendMode::multiply:
        return round255 (ct * cb);
    case BlendMode::colorBurn:
        return colorBurnValue (cb, ct);
    case BlendMode::screen:
        return static_cast<int> (255.0f - static_cast<float> ((255 - ct) * (255 - cb)) / 255.0f);
    case BlendMode::colorDodge:
        return colorDodgeValue (cb, ct);
    case BlendMode::overlay:
        return overlaySwitchValue (cb, cb, ct);
    case BlendMode::softLight:
        return softLightValue (cb, ct);
    case BlendMode::hardLight:
        return overlaySwitchValue (ct, cb, ct);
    case BlendMode::vividLight:
        return ct < 128 ? colorBurnValue (cb, 2 * ct) : colorDodgeValue (cb, 2 * (ct - 128));
    case BlendMode::linearLight:
        return linearLightMix (colorDodgeValue (cb, ct), linearLightDarkening (cb, ct, byteFractions()), ct,
                               at, byteFractions());
    }
    return ct;
}

constexpr int kModeCount = static_cast<int> (BlendMode::linearLight) + 1;

// B (Cb, Ct) of every mode as a 256 x 256 table indexed by Cb << 8 | Ct, built on first use, and
// after them Linear Light's darkening part. Linear Light's own entries are those for an opaque top
// (at = 1); other top alphas mix its two parts per pixel.
const uint8_t* lookupTable (int index)
{
    struct Tables
    {
        std::vector<uint8_t> table[kModeCount + 1];
        Tables()
        {
            for (int m = 0; m <= kModeCount; ++m)
            {
                auto& t = table[m];
                t.resize (65536);
                for (int cb = 0; cb < 256; ++cb)
                    for (int ct = 0; ct < 256; ++ct)
                        t[static_cast<size_t> (cb << 8 | ct)] = static_cast<uint8_t> (
                            m == kModeCount ? linearLightDarkening (cb, ct, byteFractions())
                                            : blendValue (static_cast<BlendMode> (m), cb, ct, 1.0f));
            }
        }
    };
    static const Tables tables;
    return tables.table[index].data();
}

struct FrameContext
{
    const uint8_t* table;     // B of the mode
    const uint8_t* dodge;     // Color Dodge's B, Linear Light's dodging part
    const uint8_t* darkening; // Linear Light's darkening part
};

FrameContext frameContext (BlendMode mode)
{
    return {lookupTable (static_cast<int> (mode)), lookupTable (static_cast<int> (BlendMode::colorDodge)),
            lookupTable (kModeCount)};
}

// ---- Rows, eight pixels at a time (PixelLanes.h) ----------------------------------------------

// In a namespace of their own that names the lanes' operations they use: in a unity build these
// neither leak into nor are shadowed by the helpers of the kernels compiled with this one.
namespace rows
{
using lanes::allLanes;
using lanes::channel;
using lanes::clampTruncToByte;
using lanes::Floats;
using lanes::forLanes;
using lanes::Ints;
using lanes::kLanes;
using lanes::loadSome;
using lanes::Pixels;
using lanes::round255;
using lanes::storeSome;
using lanes::toFloats;
using lanes::truncated;

// The table entries at Cb << 8 | Ct for each lane.
[[gnu::always_inline]] inline Pixels lookUp (const uint8_t* table, Pixels index)
{
    return Pixels{table[index[0]], table[index[1]], table[index[2]], table[index[3]],
                  table[index[4]], table[index[5]], table[index[6]], table[index[7]]};
}

// v / 255 in single precision for byte lanes (the entries of ByteFractions::of).
[[gnu::always_inline]] inline Floats fractionOf (Pixels v)
{
    return toFloats (v) / 255.0f;
}

// B (Cb, Ct): computed where it is one or two integer operations, looked up otherwise (the lookups
// also spare the data-dependent branches of the switching modes). Linear Light under a top that is
// not opaque mixes its two parts by at = At / 255 (linearLightMix).
template <BlendMode M>
[[gnu::always_inline]] inline Pixels channelBlend (const FrameContext& cx, Pixels cb, Pixels ct, Pixels at)
{
    if constexpr (M == BlendMode::darken)
        return (Ints) cb < (Ints) ct ? cb : ct;
    else if constexpr (M == BlendMode::multiply)
        return round255 (ct * cb);
    else if constexpr (M == BlendMode::linearLight)
    {
        const Pixels index = cb << 8 | ct;
        const Floats a = fractionOf (at);
        const Pixels p = clampTruncToByte (toFloats (lookUp (cx.dodge, index)) * a);
        const Pixels r = clampTruncToByte (toFloats (lookUp (cx.darkening, index)) * a);
        const Floats of = fractionOf (ct), oneMinus = 1.0f - of;
        const Pixels mixed = truncated (toFloats (p) * of + toFloats (r) * oneMinus);
        return at == 255u ? lookUp (cx.table, index) : mixed;
    }
    else
        return lookUp (cx.table, cb << 8 | ct);
}

// The lane types of a row body: Lanes<8> are PixelLanes.h's (the baseline and AVX2 builds), Lanes<16>
// fill AVX-512 registers (that build, for the modes whose blend is computed rather than looked up).
template <int N> struct Lanes
{
    static constexpr int count = N;
    using Pixels = vec::VectorOf<uint32_t, N>;
    using Ints = vec::VectorOf<int32_t, N>;
    using Floats = vec::VectorOf<float, N>;
};

// Whether a mode's blend is worked out in lanes of any width (no table lookups).
constexpr bool computedBlend (BlendMode m)
{
    return m == BlendMode::darken || m == BlendMode::multiply;
}

// `count` (1..N) pixels from p as lanes, padded with zeros, and back.
template <typename L> [[gnu::always_inline]] inline typename L::Pixels loadPixels (const SxPackedColor* p, int count)
{
    if constexpr (L::count == kLanes)
        return loadSome (p, count);
    SxPackedColor padded[L::count] = {};
    std::memcpy (padded, p, static_cast<size_t> (count) * sizeof (SxPackedColor));
    typename L::Pixels v;
    std::memcpy (&v, padded, sizeof v);
    return v;
}

template <typename L>
[[gnu::always_inline]] inline void storePixels (SxPackedColor* p, typename L::Pixels v, int count)
{
    if constexpr (L::count == kLanes)
        return storeSome (p, v, count);
    SxPackedColor padded[L::count];
    std::memcpy (padded, &v, sizeof v);
    std::memcpy (p, padded, static_cast<size_t> (count) * sizeof (SxPackedColor));
}

template <typename Mask> [[gnu::always_inline]] inline bool everyLane (Mask mask)
{
    if constexpr (sizeof (Mask) == sizeof (Ints))
        return allLanes (mask);
    uint64_t w[sizeof (Mask) / 8];
    std::memcpy (w, &mask, sizeof w);
    uint64_t all = ~uint64_t (0);
    for (uint64_t v : w)
        all &= v;
    return all == ~uint64_t (0);
}

// The blend mixed with the top colour by the base's alpha (an opaque base keeps the blend, and a run
// of them skips the mix), then over the base by the top's alpha as the Normal composite does
// (sx::lanes::over, taken apart here so that the colours go from one step to the next without
// being packed and unpacked in between). Each lane does the same integer and IEEE operations at
// every width.
template <BlendMode M, typename L>
[[gnu::always_inline]] inline void blendMixOverRowBody (const FrameContext& cx, SxPackedColor* dst,
                                                        const SxPackedColor* base, const SxPackedColor* top,
                                                        int count)
{
    using P = typename L::Pixels;
    using I = typename L::Ints;
    using F = typename L::Floats;
    auto floats = [](P v) __attribute__ ((always_inline))
    {
        return vec::convert<F> ((I)v);
    };
    auto trunc = [](F v) __attribute__ ((always_inline))
    {
        return (P)vec::convert<I> (v);
    };
    auto times255 = [] (P x) __attribute__ ((always_inline)) { return (x + ((x + 128u) >> 8) + 128u) >> 8; };
    // Lanes of x where mask is set, of y elsewhere, and the masks. Eight lanes compare and choose;
    // sixteen make the masks by arithmetic on values of 0..510 and choose in bit operations, as the
    // AVX-512 F build would turn vector comparisons and choices into work lane by lane.
    constexpr bool wide = L::count > kLanes;
    auto pick = [] (I mask, P x, P y) __attribute__ ((always_inline))
    {
        if constexpr (wide)
            return (x & (P) mask) | (y & ~(P) mask);
        else
            return mask != 0 ? x : y;
    };
    auto isZero = [] (P x) __attribute__ ((always_inline))
    {
        if constexpr (wide)
            return (I) (x - 1u) >> 31;
        else
            return (I) (x == 0u);
    };
    auto is255 = [&] (P x) __attribute__ ((always_inline)) { return isZero (x ^ 255u); };
    for (int i = 0; i < count; i += L::count)
    {
        const int n = std::min (L::count, count - i);
        const P t = n == L::count ? loadPixels<L> (top + i, L::count) : loadPixels<L> (top + i, n);
        const P b = n == L::count ? loadPixels<L> (base + i, L::count) : loadPixels<L> (base + i, n);
        const P at = t & 0xffu, ab = b & 0xffu;
        const bool opaqueBase = everyLane (is255 (ab));
        // Tops whose alphas are all 0 or 255 need no division.
        const bool plainTop = everyLane (isZero (at) | is255 (at));
        // e = 1 - Ab / 255 and 1 - e. Where Ab is 255, e is 0 and the mix gives the blend itself;
        // the mix never leaves 0..255 (both parts are bytes and keep + e is 1 to within a
        // rounding), so it needs no clamp.
        const F e = opaqueBase ? F{} : 1.0f - floats (ab) / 255.0f, keep = 1.0f - e;
        // The over's terms: k = round255 (Ab * (255 - At)), the result's alpha At + k and its
        // reciprocal (see sx::lanes::over; lanes with no alpha divide by 1 and are replaced).
        const P k = plainTop ? P{} : times255 (ab * (255u - at));
        const P a = at + k;
        const F r = plainTop ? F{} : 1.0f / floats ((P) ((I) a + isZero (a)));
        auto colour = [&] (int shift) __attribute__ ((always_inline))
        {
            const P cb = (b >> shift) & 0xffu, ct = (t >> shift) & 0xffu;
            P blend;
            if constexpr (L::count == kLanes)
                blend = channelBlend<M> (cx, cb, ct, at);
            else if constexpr (M == BlendMode::multiply)
                blend = times255 (ct * cb);
            else
                blend = pick (((I) cb - (I) ct) >> 31, cb, ct);
            const P m = opaqueBase ? blend : trunc (floats (blend) * keep + floats (ct) * e);
            if (plainTop)
                return m << shift;
            // A top alpha of 255 takes the mixed colour as it is.
            return pick (is255 (at), m, trunc (floats (m * at + cb * k) * r)) << shift;
        };
        const P result = colour (8) | colour (16) | colour (24) | a;
        // An alpha of 0 keeps the base.
        const P kept = pick (isZero (at), b, result);
        if (n == L::count)
            storePixels<L> (dst + i, kept, L::count);
        else
            storePixels<L> (dst + i, kept, n);
    }
}

template <BlendMode M>
void blendMixOverRowBaseline (const FrameContext& cx, SxPackedColor* dst, const SxPackedColor* base,
                              const SxPackedColor* top, int count)
{
    blendMixOverRowBody<M, Lanes<kLanes>> (cx, dst, base, top, count);
}

SX_AVX2_BEGIN
template <BlendMode M>
void blendMixOverRowAvx2 (const FrameContext& cx, SxPackedColor* dst, const SxPackedColor* base,
                          const SxPackedColor* top, int count)
{
    blendMixOverRowBody<M, Lanes<kLanes>> (cx, dst, base, top, count);
}
SX_AVX2_END

SX_AVX512_BEGIN
template <BlendMode M>
void blendMixOverRowAvx512 (const FrameContext& cx, SxPackedColor* dst, const SxPackedColor* base,
                            const SxPackedColor* top, int count)
{
    blendMixOverRowBody<M, Lanes<2 * kLanes>> (cx, dst, base, top, count);
}
SX_AVX512_END

template <BlendMode M>
void blendMixOverRow (const FrameContext& cx, SxPackedColor* dst, const SxPackedColor* base,
                      const SxPackedColor* top, int count)
{
    if constexpr (computedBlend (M))
        if (useAvx512())
            return blendMixOverRowAvx512<M> (cx, dst, base, top, count);
    if (useAvx2())
        blendMixOverRowAvx2<M> (cx, dst, base, top, count);
    else
        blendMixOverRowBaseline<M> (cx, dst, base, top, count);
}

using RowFunction = void (*) (const FrameContext&, SxPackedColor*, const SxPackedColor*, const SxPackedColor*,
                              int);

RowFunction rowFunction (BlendMode mode)
{
    switch (mode)
    {
    case BlendMode::darken:
        return blendMixOverRow<BlendMode::darken>;
    case BlendMode::multiply:
        return blendMixOverRow<BlendMode::multiply>;
    case BlendMode::colorBurn:
        return blendMixOverRow<BlendMode::colorBurn>;
    case BlendMode::screen:
        return blendMixOverRow<BlendMode::screen>;
    case BlendMode::colorDodge:
        return blendMixOverRow<BlendMode::colorDodge>;
    case BlendMode::overlay:
        return blendMixOverRow<BlendMode::overlay>;
    case BlendMode::softLight:
        return blendMixOverRow<BlendMode::softLight>;
    case BlendMode::hardLight:
        return blendMixOverRow<BlendMode::hardLight>;
    case BlendMode::vividLight:
        return blendMixOverRow<BlendMode::vividLight>;
    case BlendMode::linearLight:
        return blendMixOverRow<BlendMode::linearLight>;
    }
    return blendMixOverRow<BlendMode::darken>;
}

// Rows per parallel chunk: enough pixels that a chunk outweighs handing it to a worker.
int minRowsPerChunk (int width)
{
    return std::max (1, 16384 / std::max (1, width));
}

// X = max (Cb, trunc (Ct * k)); the product is held to +-2^24 before it becomes an int, which
// changes no result (any larger X already drives the colour to 255 for every top alpha >= 1, and
// any lower one, like a NaN, leaves Cb). The limits follow the SSE max / min rule: a NaN gives -2^24.
[[gnu::always_inline]] inline Pixels lightenTarget (Pixels cb, Pixels ct, float k)
{
    const Floats low = Floats{} - 16777216.0f, high = Floats{} + 16777216.0f;
    Floats v = toFloats (ct) * k;
    v = v > low ? v : low;
    v = v < high ? v : high;
    const Ints x = vec::convert<Ints> (v);
    return (Pixels) ((Ints) cb > x ? (Ints) cb : x);
}

[[gnu::always_inline]] inline void lightenRowBody (SxPackedColor* dst, const SxPackedColor* base,
                                                   const SxPackedColor* top, int count, float k)
{
    forLanes (count,
              [&] (int i, int n) __attribute__ ((always_inline))
              {
                  const Pixels t = loadSome (top + i, n), b = loadSome (base + i, n), d = loadSome (dst + i, n);
                  const Pixels at = t & 0xffu;
                  const Floats a = fractionOf (at), keep = 1.0f - a;
                  auto colour = [&] (int shift) __attribute__ ((always_inline))
                  {
                      const Floats x = toFloats (lightenTarget (channel (b, shift), channel (t, shift), k));
                      return clampTruncToByte (toFloats (channel (d, shift)) * keep + x * a) << shift;
                  };
                  const Pixels lit =
                      colour (8) | colour (16) | colour (24) | (at + round255 ((d & 0xffu) * (255u - at)));
                  storeSome (dst + i, at == 0u ? d : lit, n);
              });
}

SX_BOTH_BUILDS (lightenRow,
                (SxPackedColor * dst, const SxPackedColor* base, const SxPackedColor* top, int count, float k),
                (dst, base, top, count, k))

// ---- Areas ---------------------------------------------------------------------------------------

// The part of `area` (whole extent when null) inside a width x height extent.
PixelArea clipToExtent (const SxBounds* area, int width, int height)
{
    return pixelAreaOf (area != nullptr ? *area : imageBounds (width, height), width, height);
}

template <typename Pixel> Pixel* pixelAt (Pixel* pixels, int stride, int x, int y)
{
    return pixels + static_cast<size_t> (y) * static_cast<size_t> (stride) + static_cast<size_t> (x);
}

int minOf (int a, int b, int c)
{
    return std::min (a, std::min (b, c));
}

// Blend, mix and over where the three images overlap and the area reaches.
void runFrame (BlendMode mode, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
               SxImageRgbaBytes& destination, const SxBounds* area)
{
    const PixelArea a = clipToExtent (area, minOf (destination.width, base.width, top.width),
                                      minOf (destination.height, base.height, top.height));
    if (a.isEmpty())
        return;
    blendMixOverPixels (mode, pixelAt (base.pixels, base.width, a.x0, a.y0), static_cast<size_t> (base.width),
                        pixelAt (top.pixels, top.width, a.x0, a.y0), static_cast<size_t> (top.width),
                        pixelAt (destination.pixels, destination.width, a.x0, a.y0),
                        static_cast<size_t> (destination.width), a.x1 - a.x0, a.y1 - a.y0);
}

// Overlay with a top of another size: the top pixel for (x, y) is read at (trunc (x * sx),
// trunc (y * sy)), sx and sy the single-precision ratios of the top's size to the base's.
void runStretchedOverlay (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                          SxImageRgbaBytes& destination, const SxBounds* area)
{
    const PixelArea a = clipToExtent (area, std::min (destination.width, base.width),
                                      std::min (destination.height, base.height));
    if (top.width <= 0 || top.height <= 0 || a.isEmpty())
        return;
    const float sx = static_cast<float> (top.width) / static_cast<float> (base.width);
    const float sy = static_cast<float> (top.height) / static_cast<float> (base.height);
    const FrameContext cx = frameContext (BlendMode::overlay);
    const RowFunction row = rowFunction (BlendMode::overlay);
    parallelPieces (a.y0, a.y1, minRowsPerChunk (a.x1 - a.x0),
                 [&] (int y0, int y1)
                 {
                     constexpr int chunk = 256;
                     SxPackedColor gathered[chunk];
                     for (int y = y0; y < y1; ++y)
                     {
                         const int ty = static_cast<int> (static_cast<float> (y) * sy);
                         for (int x0 = a.x0; x0 < a.x1; x0 += chunk)
                         {
                             const int n = std::min (chunk, a.x1 - x0);
                             for (int i = 0; i < n; ++i)
                             {
                                 const int tx = static_cast<int> (static_cast<float> (x0 + i) * sx);
                                 gathered[i] = top.getPixel (tx, ty);
                             }
                             row (cx, pixelAt (destination.pixels, destination.width, x0, y),
                                  pixelAt (base.pixels, base.width, x0, y), gathered, n);
                         }
                     }
                 });
}
} // namespace rows
using rows::lightenRow;
using rows::minOf;
using rows::minRowsPerChunk;
using rows::rowFunction;
using rows::RowFunction;
using rows::runFrame;
using rows::runStretchedOverlay;
} // namespace

void blendMixOverPixels (BlendMode mode, const SxPackedColor* base, size_t baseStride,
                         const SxPackedColor* top, size_t topStride, SxPackedColor* destination,
                         size_t destinationStride, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const FrameContext cx = frameContext (mode);
    const RowFunction row = rowFunction (mode);
    parallelPieces (0, height, minRowsPerChunk (width),
                 [&] (int y0, int y1)
                 {
                     for (size_t y = static_cast<size_t> (y0); y < static_cast<size_t> (y1); ++y)
                         row (cx, destination + y * destinationStride, base + y * baseStride,
                              top + y * topStride, width);
                 });
}

void lightenPixels (const SxPackedColor* base, size_t baseStride, const SxPackedColor* top, size_t topStride,
                    SxPackedColor* destination, size_t destinationStride, int width, int height, float k)
{
    if (width <= 0 || height <= 0)
        return;
    parallelPieces (0, height, minRowsPerChunk (width),
                 [&] (int y0, int y1)
                 {
                     for (size_t y = static_cast<size_t> (y0); y < static_cast<size_t> (y1); ++y)
                         lightenRow (destination + y * destinationStride, base + y * baseStride,
                                     top + y * topStride, width, k);
                 });
}
} // namespace sx

using sx::BlendMode;

void blendDarken (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination)
{
    sx::runFrame (BlendMode::darken, base, top, destination, nullptr);
}

void blendMultiply (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                    const SxBounds* area)
{
    sx::runFrame (BlendMode::multiply, base, top, destination, area);
}

void blendColorBurn (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                     float)
{
    sx::runFrame (BlendMode::colorBurn, base, top, destination, nullptr);
}

void blendLighten (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                   float k)
{
    const int width = sx::minOf (destination.width, base.width, top.width);
    const int height = sx::minOf (destination.height, base.height, top.height);
    if (width <= 0 || height <= 0)
        return;
    sx::lightenPixels (base.pixels, static_cast<size_t> (base.width), top.pixels,
                       static_cast<size_t> (top.width), destination.pixels,
                       static_cast<size_t> (destination.width), width, height, k);
}

void blendScreen (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination)
{
    sx::runFrame (BlendMode::screen, base, top, destination, nullptr);
}

void blendColorDodge (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                      SxImageRgbaBytes& destination)
{
    sx::runFrame (BlendMode::colorDodge, base, top, destination, nullptr);
}

void blendOverlay (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                   const SxBounds* area)
{
    if (top.width == base.width && top.height == base.height)
        sx::runFrame (BlendMode::overlay, base, top, destination, area);
    else
        sx::runStretchedOverlay (base, top, destination, area);
}

void blendSoftLight (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                     const SxBounds* area)
{
    sx::runFrame (BlendMode::softLight, base, top, destination, area);
}

void blendHardLight (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                     float)
{
    sx::runFrame (BlendMode::hardLight, base, top, destination, nullptr);
}

void blendVividLight (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                      SxImageRgbaBytes& destination)
{
    sx::runFrame (BlendMode::vividLight, base, top, destination, nullptr);
}

void blendLinearLight (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                       SxImageRgbaBytes& destination)
{
    sx::runFrame (BlendMode::linearLight, base, top, destination, nullptr);
}

void compositeLayerImage (int compositeMode, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                          const SxBounds* area)
{
    if (compositeMode < 0 || compositeMode >= kSxCompositeModeCount || destination.width <= 0 ||
        destination.height <= 0 || top.width <= 0 || top.height <= 0)
        return;

    // The area, clipped to the pixels both the top and the destination have.
    SxBounds clipped = area != nullptr ? *area : SxBounds::empty();
    clipRectToBounds (clipped,
                      SxBounds (0.0f, 0.0f, static_cast<float> (std::min (top.width, destination.width) - 1),
                                static_cast<float> (std::min (top.height, destination.height) - 1)));

    SxImageRgbaBytes& base = destination;
    switch (compositeMode)
    {
    case kSxCompositeNormal:
        destination.compositeOver (top, &clipped);
        break;
    case kSxCompositeDarken:
        blendDarken (base, top, destination);
        break;
    case kSxCompositeMultiply:
        blendMultiply (base, top, destination, &clipped);
        break;
    case kSxCompositeColorBurn:
        blendColorBurn (base, top, destination, 1.0f);
        break;
    case kSxCompositeLighten:
        blendLighten (base, top, destination, 1.0f);
        break;
    case kSxCompositeScreen:
        blendScreen (base, top, destination);
        break;
    case kSxCompositeColorDodge:
        blendColorDodge (base, top, destination);
        break;
    case kSxCompositeOverlay:
        blendOverlay (base, top, destination, &clipped);
        break;
    case kSxCompositeSoftLight:
        blendSoftLight (base, top, destination, &clipped);
        break;
    case kSxCompositeHardLight:
        blendHardLight (base, top, destination, 1.0f);
        break;
    case kSxCompositeVividLight:
        blendVividLight (base, top, destination);
        break;
    case kSxCompositeLinearLight:
        blendLinearLight (base, top, destination);
        break;
    default:
        break;
    }
}
