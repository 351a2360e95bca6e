#include "imaging/kernels/GaussianBlurRgba.h"

#include "imaging/PictureAllocationSeam.h"
#include "imaging/kernels/ClampTrunc.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace sx
{
namespace
{
using namespace sx::vec;

// Four doubles: the four bytes of one pixel. The helpers that take or return them are always
// inlined, so no such value crosses a call: the baseline build splits them into SSE2 halves and the
// AVX2 build uses whole registers (hence no ABI concern behind the -Wpsabi note).
#pragma GCC diagnostic ignored "-Wpsabi"
using Quad = vec::VectorOf<double, 4>;
// Two pixels' four doubles: a whole register with AVX-512, two with AVX2, four with SSE2.
using Pair = vec::VectorOf<double, 8>;
using QuadInt = vec::VectorOf<int32_t, 4>;

// The fast convolution path converts a chunk of pixels (plus the kernel's reach) to doubles on the
// stack; longer kernels than this take the plain path.
constexpr int kMaxFastTaps = 63;
constexpr int kChunkPixels = 128;
// The longest sampled kernel (sigma just below 10).
constexpr int kMaxTaps = 45;

[[gnu::always_inline]] inline Quad loadQuad (const double* p)
{
    Quad q;
    std::memcpy (&q, p, sizeof q);
    return q;
}

[[gnu::always_inline]] inline Pair loadPair (const double* p)
{
    Pair q;
    std::memcpy (&q, p, sizeof q);
    return q;
}

using PairInt = vec::VectorOf<int32_t, 8>;

// The four bytes of a pixel as ints / as doubles (SSE2 unpacks, which both builds have).
[[gnu::always_inline]] inline QuadInt loadInts (const uint8_t* p)
{
    int32_t word;
    std::memcpy (&word, p, sizeof word);
    const Bits128 zero = zero128();
    const Bits128 b = fromInt32 (word);
    return reinterpret_cast<QuadInt> (unpackLo16 (unpackLo8 (b, zero), zero));
}

[[gnu::always_inline]] inline Quad loadPixel (const uint8_t* p)
{
    return vec::convert<Quad> (loadInts (p));
}

// Two pixels' eight bytes as doubles (SSE2 unpacks, as loadInts).
[[gnu::always_inline]] inline Pair loadPixelPair (const uint8_t* p)
{
    const QuadInt a = loadInts (p), b = loadInts (p + 4);
    return vec::convert<Pair> (vec::joined (a, b));
}

// Writes clamp (trunc (v)) of eight doubles as two pixels' bytes (NaN gives 0), as storeBytes.
[[gnu::always_inline]] inline void storePairBytes (Pair v, uint8_t* out)
{
    const Pair zero = {}, top = zero + 255.0;
    v = v > zero ? v : zero;
    v = v < top ? v : top;
    const PairInt i = vec::convert<PairInt> (v);
    const auto lo = reinterpret_cast<Bits128> (vec::firstHalf (i));
    const auto hi = reinterpret_cast<Bits128> (vec::secondHalf (i));
    const Bits128 words = pack32To16 (lo, hi);
    store64 (out, pack16ToU8 (words, words));
}

// Writes trunc (v) of four doubles known to lie in 0..255 (less than 256) as the four bytes at out.
[[gnu::always_inline]] inline void storeByteValues (Quad v, uint8_t* out)
{
    const auto i = reinterpret_cast<Bits128> (vec::convert<QuadInt> (v));
    const Bits128 narrow = pack16ToU8 (pack32To16 (i, i), i);
    const int32_t word = lowInt32 (narrow);
    std::memcpy (out, &word, sizeof word);
}

// Writes clamp (trunc (v)) of any four doubles as the four bytes at out (NaN gives 0).
[[gnu::always_inline]] inline void storeBytes (Quad v, uint8_t* out)
{
    const Quad zero = {};
    const Quad top = {255.0, 255.0, 255.0, 255.0};
    v = v > zero ? v : zero;
    v = v < top ? v : top;
    storeByteValues (v, out);
}

// The hot functions are built for the baseline, AVX2 and AVX-512 from always-inline bodies: name
// (params) calls the widest the processor allows. SX_PAIR_BUILDS takes a body templated on the
// pairs of pixels it sums side by side: two for the baseline and AVX2 (as many registers as they
// have for it), eight for AVX-512; SX_THREE_BUILDS a plain body.
#define SX_LEVEL_BUILDS(name, params, args, narrowCall, wideCall)                                           \
    void name##Baseline params                                                                               \
    {                                                                                                        \
        narrowCall;                                                                                          \
    }                                                                                                        \
    SX_AVX2_BEGIN                                                                                            \
    void name##Avx2 params                                                                                   \
    {                                                                                                        \
        narrowCall;                                                                                          \
    }                                                                                                        \
    SX_AVX2_END                                                                                              \
    SX_AVX512_BEGIN                                                                                          \
    void name##Avx512 params                                                                                 \
    {                                                                                                        \
        wideCall;                                                                                            \
    }                                                                                                        \
    SX_AVX512_END                                                                                            \
    void name params                                                                                         \
    {                                                                                                        \
        if (useAvx512())                                                                                     \
            name##Avx512 args;                                                                               \
        else if (useAvx2())                                                                                  \
            name##Avx2 args;                                                                                 \
        else                                                                                                 \
            name##Baseline args;                                                                             \
    }
#define SX_PAIR_BUILDS(name, params, args) SX_LEVEL_BUILDS (name, params, args, name##Body<2> args, name##Body<8> args)
#define SX_THREE_BUILDS(name, params, args) SX_LEVEL_BUILDS (name, params, args, name##Body args, name##Body args)

// Output pixel o of a row of n pixels into out, summing the taps that fall inside the row (all of
// them: sum + 0.5; some: sum / their weights + 0.5). Sums in tap order, double precision.
void convolvePixel (const double* w, int taps, const uint8_t* src, int n, int o, uint8_t* out)
{
    // The taps inside the row are jFirst..jLast (the centre tap always is).
    const int64_t first = static_cast<int64_t> (o) - taps / 2;
    const int jFirst = static_cast<int> (std::max<int64_t> (0, -first));
    const int jLast = static_cast<int> (std::min<int64_t> (taps - 1, n - 1 - first));
    Quad sum = {};
    double weights = 0.0;
    for (int j = jFirst; j <= jLast; ++j)
    {
        sum += w[j] * loadPixel (src + static_cast<size_t> (first + j) * 4);
        weights += w[j];
    }
    const Quad half = {0.5, 0.5, 0.5, 0.5};
    storeBytes (jFirst == 0 && jLast == taps - 1 ? sum + half : sum / weights + half, out);
}

// Outputs first..end-1 into out, all of whose taps lie inside the row (src is the row's pixel 0).
// 2 x Pairs pixels at a time, each pair of pixels with one accumulator (one chain of additions;
// a wider build runs more chains side by side); every lane adds its taps in order, as
// convolvePixel does.
template <int Pairs>
[[gnu::always_inline]] inline void convolveInteriorBody (const double* w, int taps, const uint8_t* src,
                                                         int first, int end, uint8_t* out)
{
    double in[(kChunkPixels + kMaxFastTaps - 1) * 4];
    const int h = taps / 2;
    const Quad half = {0.5, 0.5, 0.5, 0.5};
    for (int o0 = first; o0 < end; o0 += kChunkPixels)
    {
        const int n = std::min (kChunkPixels, end - o0);
        const uint8_t* s = src + static_cast<size_t> (o0 - h) * 4;
        for (int i = 0; i < n + taps - 1; ++i)
        {
            const Quad q = loadPixel (s + static_cast<size_t> (i) * 4);
            std::memcpy (in + static_cast<size_t> (i) * 4, &q, sizeof q);
        }
        uint8_t* chunkOut = out + static_cast<size_t> (o0 - first) * 4;
        int p = 0;
        for (; p + 2 * Pairs <= n; p += 2 * Pairs)
        {
            Pair a[Pairs] = {};
            for (int j = 0; j < taps; ++j)
            {
                const double wj = w[j];
                const double* q = in + static_cast<size_t> (p + j) * 4;
#pragma GCC unroll 16
                for (int i = 0; i < Pairs; ++i)
                    a[i] += wj * loadPair (q + 8 * i);
            }
#pragma GCC unroll 16
            for (int i = 0; i < Pairs; ++i)
                storePairBytes (a[i] + 0.5, chunkOut + static_cast<size_t> (p + 2 * i) * 4);
        }
        for (; p < n; ++p)
        {
            Quad a = {};
            for (int j = 0; j < taps; ++j)
                a += w[j] * loadQuad (in + static_cast<size_t> (p + j) * 4);
            storeBytes (a + half, chunkOut + static_cast<size_t> (p) * 4);
        }
    }
}

SX_PAIR_BUILDS (convolveInterior,
                (const double* w, int taps, const uint8_t* src, int first, int end, uint8_t* out),
                (w, taps, src, first, end, out))

// The outputs of first..end-1 that take the fast path: those whose taps o - h .. o - h + taps - 1
// all lie inside 0..n-1 (none for kernels longer than kMaxFastTaps).
void fastRange (int taps, int n, int first, int end, int& fastBegin, int& fastEnd)
{
    const int h = taps / 2;
    const int64_t interiorEnd = static_cast<int64_t> (n) - taps + h + 1;
    fastBegin = end, fastEnd = end;
    if (taps <= kMaxFastTaps && interiorEnd > h)
    {
        fastBegin = std::clamp (h, first, end);
        fastEnd = static_cast<int> (std::clamp<int64_t> (interiorEnd, fastBegin, end));
    }
}

// Outputs first..end-1 of a kernel pass over a row of n pixels, into out (end - first pixels).
void convolveSegment (const double* w, int taps, const uint8_t* src, int n, int first, int end, uint8_t* out)
{
    int fastBegin, fastEnd;
    fastRange (taps, n, first, end, fastBegin, fastEnd);
    for (int o = first; o < fastBegin; ++o)
        convolvePixel (w, taps, src, n, o, out + static_cast<size_t> (o - first) * 4);
    if (fastEnd > fastBegin)
        convolveInterior (w, taps, src, fastBegin, fastEnd,
                          out + static_cast<size_t> (fastBegin - first) * 4);
    for (int o = fastEnd; o < end; ++o)
        convolvePixel (w, taps, src, n, o, out + static_cast<size_t> (o - first) * 4);
}

// Window sums run in int lanes while they cannot overflow (255 x the line length below 2^31) and in
// double lanes (exact for any line) beyond. The rounded mean (sum + n div 2) div n is computed as
// trunc ((sum + n div 2) * fl (1 / n) + 1e-10): the product lies within 6e-14 of the true quotient
// (which is below 256), and a quotient that is not whole lies at least 1 / n > 4e-10 below the next
// integer (n < 2^31), so the nudge lifts whole quotients that came out a hair low without
// carrying any other past an integer. It saves a division per pixel.
constexpr int64_t kIntSumLimit = 8000000;

struct BoxWindow
{
    int64_t before = 0, after = 0;
};

// The window of a box pass, or false when the pass writes nothing (an even size without alignment
// -1 or 1, or a size below 1).
bool boxWindow (int size, int alignment, BoxWindow& window)
{
    if (size < 1)
        return false;
    if (size % 2 == 1)
        window = {(size - 1) / 2, (size - 1) / 2};
    else if (alignment == -1)
        window = {size / 2 - 1, size / 2};
    else if (alignment == 1)
        window = {size / 2, size / 2 - 1};
    else
        return false;
    return true;
}

// A box pass along a line of n items, each item `pixels` pixels wide and `step` bytes from the
// next: along a row (one pixel, step 4) or down a tile of rows (the tile's width, step = its row
// bytes). `sums` holds one running sum of four lanes per pixel of an item.
template <typename Sum>
[[gnu::always_inline]] inline void boxPassLanes (BoxWindow window, const uint8_t* in, uint8_t* out, int64_t n,
                                                 size_t step, size_t pixels, Sum* sums)
{
    auto item = [&](int64_t i) __attribute__ ((always_inline))
    {
        return in + static_cast<size_t> (i) * step;
    };
    auto lanes = [](const uint8_t* p) __attribute__ ((always_inline))
    {
        return vec::convert<Sum> (loadInts (p));
    };
    std::fill (sums, sums + pixels, Sum{});
    const int64_t initialLast = std::min<int64_t> (window.after, n - 1);
    for (int64_t i = 0; i <= initialLast; ++i)
        for (size_t x = 0; x < pixels; ++x)
            sums[x] += lanes (item (i) + x * 4);
    int64_t count = initialLast + 1;
    for (int64_t o = 0; o < n; ++o)
    {
        const double half = static_cast<double> (count / 2), inverse = 1.0 / static_cast<double> (count);
        uint8_t* line = out + static_cast<size_t> (o) * step;
        for (size_t x = 0; x < pixels; ++x)
            storeBytes ((vec::convert<Quad> (sums[x]) + half) * inverse + 1e-10, line + x * 4);
        const int64_t entering = o + 1 + window.after, leaving = o - window.before;
        if (entering < n && leaving >= 0)
        {
            const uint8_t* e = item (entering);
            const uint8_t* g = item (leaving);
            for (size_t x = 0; x < pixels; ++x)
                sums[x] += lanes (e + x * 4) - lanes (g + x * 4);
        }
        else if (entering < n)
        {
            const uint8_t* e = item (entering);
            for (size_t x = 0; x < pixels; ++x)
                sums[x] += lanes (e + x * 4);
            ++count;
        }
        else if (leaving >= 0)
        {
            const uint8_t* g = item (leaving);
            for (size_t x = 0; x < pixels; ++x)
                sums[x] -= lanes (g + x * 4);
            --count;
        }
    }
}

[[gnu::always_inline]] inline void boxPassBody (BoxWindow window, const uint8_t* in, uint8_t* out, int64_t n,
                                                size_t step, size_t pixels, void* sums)
{
    if (n < kIntSumLimit)
        boxPassLanes (window, in, out, n, step, pixels, static_cast<QuadInt*> (sums));
    else
        boxPassLanes (window, in, out, n, step, pixels, static_cast<Quad*> (sums));
}

SX_THREE_BUILDS (boxPass,
                (BoxWindow window, const uint8_t* in, uint8_t* out, int64_t n, size_t step, size_t pixels,
                 void* sums),
                (window, in, out, n, step, pixels, sums))

// The three box passes of the unsharp mask's large blurs along lines of n items (see boxPassLanes):
// odd d: three centred passes of d; even d: d aligned -1, d aligned 1, then d + 1 centred. in is
// not changed; a is scratch of the same size; the result lands in out.
void boxBlurLines (int d, const uint8_t* in, uint8_t* out, uint8_t* a, int64_t n, size_t step, size_t pixels,
                   void* sums)
{
    BoxWindow first, second, third;
    if (d % 2 == 1)
        boxWindow (d, 0, first), second = third = first;
    else
        boxWindow (d, -1, first), boxWindow (d, 1, second), boxWindow (d + 1, 0, third);
    boxPass (first, in, out, n, step, pixels, sums);
    boxPass (second, out, a, n, step, pixels, sums);
    boxPass (third, a, out, n, step, pixels, sums);
}

// Running sums for a box pass over items of `pixels` pixels: four int32 or four double lanes per
// pixel, as boxPass picks them (room for the larger kind, aligned for it).
struct BoxSums
{
    std::vector<Quad> storage;
    void* get (size_t pixels)
    {
        if (storage.size() < pixels)
            sx::sizePicturePixels (storage, pixels);
        return storage.data();
    }
};

// One row of the kernel path's column pass: the taps' rows (doubles, `taps` of them from the
// kernel's first contributing tap w[0]) summed in tap order for `count` pixels, divided by the
// contributing weights when the kernel reaches past the image (all false), rounded, and then the
// source row segment sharpened against it into out.
template <int Pairs>
[[gnu::always_inline]] inline void sharpenKernelRowBody (const double* w, int taps, const double* const* rows,
                                                         bool all, int count, const uint8_t* source,
                                                         uint8_t* out, double amount)
{
    double weights = 0.0;
    for (int j = 0; j < taps; ++j)
        weights += w[j];
    const Quad half = {0.5, 0.5, 0.5, 0.5}, zero = {}, top = {255.0, 255.0, 255.0, 255.0};
    // The loops are built once for rows with every tap inside the image and once for the others,
    // so the division by the weights stays out of the rows that need none.
    auto run = [&](auto allTaps) __attribute__ ((always_inline))
    {
        auto finish = [&](Quad a, int x) __attribute__ ((always_inline))
        {
            Quad g;
            if constexpr (decltype (allTaps)::value)
                g = a + half;
            else
                g = a / weights + half;
            g = g > zero ? g : zero;
            g = g < top ? g : top;
            g = vec::convert<Quad> (vec::convert<QuadInt> (g));
            const Quad s = loadPixel (source + static_cast<size_t> (x) * 4);
            storeBytes (s + (s - g) * amount, out + static_cast<size_t> (x) * 4);
        };
        // The same for two pixels at once.
        auto finishPair = [&](Pair a, int x) __attribute__ ((always_inline))
        {
            const Pair pairZero = {}, pairTop = pairZero + 255.0;
            Pair g;
            if constexpr (decltype (allTaps)::value)
                g = a + 0.5;
            else
                g = a / weights + 0.5;
            g = g > pairZero ? g : pairZero;
            g = g < pairTop ? g : pairTop;
            g = vec::convert<Pair> (vec::convert<PairInt> (g));
            const Pair s = loadPixelPair (source + static_cast<size_t> (x) * 4);
            storePairBytes (s + (s - g) * amount, out + static_cast<size_t> (x) * 4);
        };
        int x = 0;
        for (; x + 2 * Pairs <= count; x += 2 * Pairs)
        {
            Pair a[Pairs] = {};
            for (int j = 0; j < taps; ++j)
            {
                const double wj = w[j];
                const double* r = rows[j] + static_cast<size_t> (x) * 4;
#pragma GCC unroll 16
                for (int i = 0; i < Pairs; ++i)
                    a[i] += wj * loadPair (r + 8 * i);
            }
#pragma GCC unroll 16
            for (int i = 0; i < Pairs; ++i)
                finishPair (a[i], x + 2 * i);
        }
        for (; x < count; ++x)
        {
            Quad a = {};
            for (int j = 0; j < taps; ++j)
                a += w[j] * loadQuad (rows[j] + static_cast<size_t> (x) * 4);
            finish (a, x);
        }
    };
    if (all)
        run (std::true_type{});
    else
        run (std::false_type{});
}

void sharpenKernelRowBaseline (const double* w, int taps, const double* const* rows, bool all, int count,
                               const uint8_t* source, uint8_t* out, double amount)
{
    sharpenKernelRowBody<2> (w, taps, rows, all, count, source, out, amount);
}

// The row pass of the kernel path for first..end-1 of a row of n pixels, as doubles (four per
// pixel) into out: the bytes convolveSegment gives, widened. segment is scratch.
// count pixels' bytes as doubles, four per pixel.
[[gnu::always_inline]] inline void widenPixels (const uint8_t* in, size_t count, double* out)
{
    for (size_t i = 0; i < count * 4; i += 4)
    {
        const Quad q = loadPixel (in + i);
        std::memcpy (out + i, &q, sizeof q);
    }
}

// The outputs first..end-1 of a kernel pass over a row of n pixels as doubles, four per pixel:
// the bytes of convolveSegment, widened. segment is scratch.
void convolveSegmentWidened (const double* w, int taps, const uint8_t* src, int n, int first, int end,
                             double* out, std::vector<uint8_t>& segment)
{
    segment.resize (static_cast<size_t> (end - first) * 4);
    convolveSegment (w, taps, src, n, first, end, segment.data());
    widenPixels (segment.data(), static_cast<size_t> (end - first), out);
}

SX_AVX2_BEGIN
void sharpenKernelRowAvx2 (const double* w, int taps, const double* const* rows, bool all, int count,
                           const uint8_t* source, uint8_t* out, double amount)
{
    sharpenKernelRowBody<2> (w, taps, rows, all, count, source, out, amount);
}
SX_AVX2_END

[[gnu::always_inline]] inline void sharpenRowBody (const uint8_t* source, const uint8_t* blurred, int count,
                                                   uint8_t* out, double amount)
{
    for (size_t i = 0; i < static_cast<size_t> (count) * 4; i += 4)
    {
        const Quad s = loadPixel (source + i);
        storeBytes (s + (s - loadPixel (blurred + i)) * amount, out + i);
    }
}

// The AVX-512 build of the kernel path works four pixels (two registers) at a time from bytes to
// bytes: the same operations in the same order on the same doubles as the bodies above, with the
// clamps as max / min (which take the second operand unless the first is greater / less, as the
// comparisons above do, NaN included) and truncation as rounding towards zero. (GCC 12's AVX-512
// header trips its own uninitialised-value warning; nothing here is uninitialised.)
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
SX_AVX512_BEGIN
// Four pixels' bytes as doubles (pixels 0-1, 2-3).
[[gnu::always_inline]] inline void loadFourPixels (const uint8_t* p, Doubles512& lo, Doubles512& hi)
{
    const Bits512 i = widenU8To32x16 (load128 (p));
    lo = toDoubles8 (lowHalf (i));
    hi = toDoubles8 (highHalf (i));
}

// clamp (v) to 0..255 (NaN gives 0).
[[gnu::always_inline]] inline Doubles512 clampWide (Doubles512 v)
{
    return min (max (v, zeroDoubles512()), splatDoubles512 (255.0));
}

// trunc (clamp (v)), as doubles.
[[gnu::always_inline]] inline Doubles512 clampTruncWide (Doubles512 v)
{
    return truncToIntegral (clampWide (v));
}

// Writes trunc (clamp (v)) of four pixels' doubles as their bytes.
[[gnu::always_inline]] inline void storeFourPixels (Doubles512 lo, Doubles512 hi, uint8_t* p)
{
    const Bits512 i = withHighHalf (fromLowHalf (truncToInts (clampWide (lo))), truncToInts (clampWide (hi)));
    store128 (p, narrow32To8 (i));
}

// The sum of taps weights w times the registers at p, p + step, ... (in that order) added to a.
[[gnu::always_inline]] inline Doubles512 addTap (Doubles512 a, double w, const double* p)
{
    return add (a, mul (splatDoubles512 (w), loadDoubles512 (p)));
}

// The row pass of the kernel path for first..end-1 of a row of n pixels, as doubles (four per
// pixel) into out: sixteen outputs at a time where every tap lies inside the row; the rest (the
// row's ends and what is left over) as convolveSegment's bytes, widened.
void rowPassAvx512 (const double* w, int taps, const uint8_t* src, int n, int first, int end, double* out,
                    std::vector<uint8_t>& segment)
{
    int fastBegin, fastEnd;
    fastRange (taps, n, first, end, fastBegin, fastEnd);
    const int blocksEnd = fastBegin + (fastEnd - fastBegin) / 16 * 16;
    if (fastBegin > first)
        convolveSegmentWidened (w, taps, src, n, first, fastBegin, out, segment);
    alignas (64) double in[(kChunkPixels + kMaxFastTaps - 1) * 4];
    const int h = taps / 2;
    const Doubles512 half = splatDoubles512 (0.5);
    for (int o0 = fastBegin; o0 < blocksEnd; o0 += kChunkPixels)
    {
        const int count = std::min (kChunkPixels, blocksEnd - o0), reach = count + taps - 1;
        const uint8_t* s = src + static_cast<size_t> (o0 - h) * 4;
        int i = 0;
        for (; i + 4 <= reach; i += 4)
        {
            Doubles512 lo, hi;
            loadFourPixels (s + static_cast<size_t> (i) * 4, lo, hi);
            storeAligned (in + static_cast<size_t> (i) * 4, lo);
            storeAligned (in + static_cast<size_t> (i) * 4 + 8, hi);
        }
        widenPixels (s + static_cast<size_t> (i) * 4, static_cast<size_t> (reach - i),
                     in + static_cast<size_t> (i) * 4);
        double* chunkOut = out + static_cast<size_t> (o0 - first) * 4;
        for (int p = 0; p < count; p += 16)
        {
            Doubles512 a[8];
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                a[k] = zeroDoubles512();
            for (int j = 0; j < taps; ++j)
            {
                const double* q = in + static_cast<size_t> (p + j) * 4;
#pragma GCC unroll 8
                for (int k = 0; k < 8; ++k)
                    a[k] = addTap (a[k], w[j], q + 8 * k);
            }
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                store (chunkOut + static_cast<size_t> (p + 2 * k) * 4, clampTruncWide (add (a[k], half)));
        }
    }
    if (end > blocksEnd)
        convolveSegmentWidened (w, taps, src, n, blocksEnd, end, out + static_cast<size_t> (blocksEnd - first) * 4,
                                segment);
}

// trunc (clamp (a + 0.5)), or with a / weights for a kernel cut short by the image's edge.
template <bool AllTaps> [[gnu::always_inline]] inline Doubles512 blurredWide (Doubles512 a, double weights)
{
    const Doubles512 half = splatDoubles512 (0.5);
    if constexpr (AllTaps)
        return clampTruncWide (add (a, half));
    else
        return clampTruncWide (add (div (a, splatDoubles512 (weights)), half));
}

// Sharpens sixteen pixels of source into out against their column sums a[0..7].
template <bool AllTaps>
[[gnu::always_inline]] inline void sharpenSixteen (const Doubles512* a, double weights, double amount,
                                                   const uint8_t* source, uint8_t* out)
{
    const Doubles512 scale = splatDoubles512 (amount);
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
    {
        Doubles512 s0, s1;
        loadFourPixels (source + 16 * k, s0, s1);
        const Doubles512 g0 = blurredWide<AllTaps> (a[2 * k], weights),
                         g1 = blurredWide<AllTaps> (a[2 * k + 1], weights);
        storeFourPixels (add (s0, mul (sub (s0, g0), scale)), add (s1, mul (sub (s1, g1), scale)),
                         out + 16 * k);
    }
}

// The taps' row pointers moved on by x pixels, for the pixels left over after the blocks.
[[gnu::always_inline]] inline void rowsFrom (const double* const* rows, int count, int x, const double** moved)
{
    for (int j = 0; j < count; ++j)
        moved[j] = rows[j] + static_cast<size_t> (x) * 4;
}

template <bool AllTaps>
[[gnu::always_inline]] inline void sharpenKernelRowWide (const double* w, int taps, const double* const* rows,
                                                         int count, const uint8_t* source, uint8_t* out,
                                                         double amount)
{
    double weights = 0.0;
    for (int j = 0; j < taps; ++j)
        weights += w[j];
    int x = 0;
    for (; x + 16 <= count; x += 16)
    {
        Doubles512 a[8];
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            a[k] = zeroDoubles512();
        for (int j = 0; j < taps; ++j)
        {
            const double* r = rows[j] + static_cast<size_t> (x) * 4;
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                a[k] = addTap (a[k], w[j], r + 8 * k);
        }
        const size_t at = static_cast<size_t> (x) * 4;
        sharpenSixteen<AllTaps> (a, weights, amount, source + at, out + at);
    }
    if (x < count)
    {
        const double* moved[kMaxTaps];
        rowsFrom (rows, taps, x, moved);
        const size_t at = static_cast<size_t> (x) * 4;
        sharpenKernelRowBody<2> (w, taps, moved, AllTaps, count - x, source + at, out + at, amount);
    }
}

void sharpenKernelRowAvx512 (const double* w, int taps, const double* const* rows, bool all, int count,
                             const uint8_t* source, uint8_t* out, double amount)
{
    if (all)
        sharpenKernelRowWide<true> (w, taps, rows, count, source, out, amount);
    else
        sharpenKernelRowWide<false> (w, taps, rows, count, source, out, amount);
}

// The box path's sharpening (sharpenRowBody) four pixels at a time.
[[gnu::always_inline]] inline void sharpenRowWide (const uint8_t* source, const uint8_t* blurred, int count,
                                                   uint8_t* out, double amount)
{
    const Doubles512 scale = splatDoubles512 (amount);
    int x = 0;
    for (; x + 4 <= count; x += 4)
    {
        const size_t at = static_cast<size_t> (x) * 4;
        Doubles512 s0, s1, g0, g1;
        loadFourPixels (source + at, s0, s1);
        loadFourPixels (blurred + at, g0, g1);
        storeFourPixels (add (s0, mul (sub (s0, g0), scale)), add (s1, mul (sub (s1, g1), scale)), out + at);
    }
    const size_t at = static_cast<size_t> (x) * 4;
    sharpenRowBody (source + at, blurred + at, count - x, out + at, amount);
}

// Two output rows at once, both with every tap inside the image: rows holds taps + 1 rows, the
// first row's taps being rows 0..taps-1 and the second's 1..taps. Each row loaded serves both
// sums, and each sum still adds its taps in order.
void sharpenKernelRowPairAvx512 (const double* w, int taps, const double* const* rows, int count,
                                 const uint8_t* source0, const uint8_t* source1, uint8_t* out0, uint8_t* out1,
                                 double amount)
{
    int x = 0;
    for (; x + 16 <= count; x += 16)
    {
        Doubles512 a[8], b[8];
        const size_t at = static_cast<size_t> (x) * 4;
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            a[k] = addTap (zeroDoubles512(), w[0], rows[0] + at + 8 * k), b[k] = zeroDoubles512();
        for (int j = 1; j < taps; ++j)
        {
            const Doubles512 wa = splatDoubles512 (w[j]), wb = splatDoubles512 (w[j - 1]);
            const double* r = rows[j] + at;
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
            {
                const Doubles512 v = loadDoubles512 (r + 8 * k);
                a[k] = add (a[k], mul (wa, v));
                b[k] = add (b[k], mul (wb, v));
            }
        }
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            b[k] = addTap (b[k], w[taps - 1], rows[taps] + at + 8 * k);
        sharpenSixteen<true> (a, 0.0, amount, source0 + at, out0 + at);
        sharpenSixteen<true> (b, 0.0, amount, source1 + at, out1 + at);
    }
    if (x < count)
    {
        const double* moved[kMaxTaps + 1];
        rowsFrom (rows, taps + 1, x, moved);
        const size_t at = static_cast<size_t> (x) * 4;
        sharpenKernelRowBody<2> (w, taps, moved, true, count - x, source0 + at, out0 + at, amount);
        sharpenKernelRowBody<2> (w, taps, moved + 1, true, count - x, source1 + at, out1 + at, amount);
    }
}
SX_AVX512_END
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void sharpenKernelRow (const double* w, int taps, const double* const* rows, bool all, int count,
                       const uint8_t* source, uint8_t* out, double amount)
{
    if (useAvx512())
        sharpenKernelRowAvx512 (w, taps, rows, all, count, source, out, amount);
    else if (useAvx2())
        sharpenKernelRowAvx2 (w, taps, rows, all, count, source, out, amount);
    else
        sharpenKernelRowBaseline (w, taps, rows, all, count, source, out, amount);
}

void rowPass (const double* w, int taps, const uint8_t* src, int n, int first, int end, double* out,
              std::vector<uint8_t>& segment)
{
    if (useAvx512())
        rowPassAvx512 (w, taps, src, n, first, end, out, segment);
    else
        convolveSegmentWidened (w, taps, src, n, first, end, out, segment);
}

SX_LEVEL_BUILDS (sharpenRow,
                 (const uint8_t* source, const uint8_t* blurred, int count, uint8_t* out, double amount),
                 (source, blurred, count, out, amount), sharpenRowBody (source, blurred, count, out, amount),
                 sharpenRowWide (source, blurred, count, out, amount))

inline uint8_t* bytes (SxPackedColor* p)
{
    return reinterpret_cast<uint8_t*> (p);
}
inline const uint8_t* bytes (const SxPackedColor* p)
{
    return reinterpret_cast<const uint8_t*> (p);
}

// The image as rows of pixels for the passes below.
struct Planes
{
    const SxPackedColor* source;
    size_t sourceStride;
    SxPackedColor* destination;
    size_t destinationStride;
    int width, height;
    double amount;

    const uint8_t* sourceRow (int y, int x = 0) const
    {
        return bytes (source + static_cast<size_t> (y) * sourceStride + static_cast<size_t> (x));
    }
    uint8_t* destinationRow (int y, int x = 0) const
    {
        return bytes (destination + static_cast<size_t> (y) * destinationStride + static_cast<size_t> (x));
    }
};

// Work is cut into tiles of columns (and, for the kernel, bands of rows) so that each thread walks
// short pieces of many rows in order, with its working rows in cache.
constexpr int kKernelTileColumns = 64;
constexpr int kKernelBandRows = 512;
constexpr int kPrefetchRows = 4;
constexpr int kBoxTileColumns = 64;
constexpr size_t kBoxTileBudgetPixels = size_t (1) << 20;

// The kernel path for the rows y0..y1-1 of the columns x0..x0+tw-1: each row of the row pass that
// the band needs is filtered once into a ring of rows of doubles, and each output row sums
// its taps' rows from the ring, then sharpens. The row results are those of whole rows, so bands
// and tiles change no byte.
void kernelBand (const std::vector<double>& w, const Planes& p, int x0, int tw, int y0, int y1,
                 std::vector<Pair>& ring, std::vector<uint8_t>& segment)
{
    const int taps = static_cast<int> (w.size()), h = taps / 2, slots = taps + 1;
    // Each row's slot starts on a whole register (two pixels) for the loads down the columns; the
    // ring holds one row more than the kernel for the AVX-512 build's two output rows at a time.
    const size_t slotPairs = (static_cast<size_t> (tw) + 1) / 2, slot = slotPairs * 8;
    ring.resize (slotPairs * static_cast<size_t> (slots));
    double* const ringData = reinterpret_cast<double*> (ring.data());
    auto ringRow = [&] (int y) { return ringData + static_cast<size_t> (y % slots) * slot; };
    const bool twoRows = useAvx512();
    const double* rows[kMaxTaps + 1];
    int next = std::max (0, y0 - h);
    // The tile's pieces of rows a few rows ahead are fetched early: they lie a whole row apart, so
    // the processor would not guess them in time.
    const int reachLeft = std::max (0, x0 - h), reachRight = std::min (p.width, x0 + tw + h);
    auto prefetchRows = [&] (int y)
    {
        if (y >= p.height)
            return;
        const uint8_t* from = p.sourceRow (y, reachLeft);
        for (size_t i = 0; i < static_cast<size_t> (reachRight - reachLeft) * 4; i += 64)
            __builtin_prefetch (from + i);
        uint8_t* to = p.destinationRow (y, x0);
        for (size_t i = 0; i < static_cast<size_t> (tw) * 4; i += 64)
            __builtin_prefetch (to + i, 1);
    };
    auto filterRowsTo = [&] (int last)
    {
        for (last = std::min (p.height - 1, last); next <= last; ++next)
        {
            prefetchRows (next + kPrefetchRows);
            rowPass (w.data(), taps, p.sourceRow (next), p.width, x0, x0 + tw, ringRow (next), segment);
        }
    };
    for (int y = y0; y < y1;)
    {
        if (twoRows && y + 1 < y1 && y - h >= 0 && y + 1 + h <= p.height - 1)
        {
            filterRowsTo (y + 1 + h);
            for (int j = 0; j <= taps; ++j)
                rows[j] = ringRow (y - h + j);
            sharpenKernelRowPairAvx512 (w.data(), taps, rows, tw, p.sourceRow (y, x0), p.sourceRow (y + 1, x0),
                                        p.destinationRow (y, x0), p.destinationRow (y + 1, x0), p.amount);
            y += 2;
            continue;
        }
        filterRowsTo (y + h);
        const int jFirst = std::max (0, h - y), jLast = std::min (taps - 1, p.height - 1 - y + h);
        for (int j = jFirst; j <= jLast; ++j)
            rows[j - jFirst] = ringRow (y - h + j);
        sharpenKernelRow (w.data() + jFirst, jLast - jFirst + 1, rows, jFirst == 0 && jLast == taps - 1, tw,
                          p.sourceRow (y, x0), p.destinationRow (y, x0), p.amount);
        ++y;
    }
}

void kernelPath (const std::vector<double>& w, const Planes& p)
{
    const int tiles = (p.width + kKernelTileColumns - 1) / kKernelTileColumns;
    const int bands = (p.height + kKernelBandRows - 1) / kKernelBandRows;
    parallelFor (0, tiles * bands, 1,
                 [&] (int i0, int i1)
                 {
                     std::vector<Pair> ring;
                     std::vector<uint8_t> segment;
                     for (int i = i0; i < i1; ++i)
                     {
                         const int x0 = (i % tiles) * kKernelTileColumns, y0 = (i / tiles) * kKernelBandRows;
                         kernelBand (w, p, x0, std::min (kKernelTileColumns, p.width - x0), y0,
                                     std::min (p.height, y0 + kKernelBandRows), ring, segment);
                     }
                 });
}

// The box path: the rows' passes into the destination, then per tile of columns the three passes
// down the tile's rows (gathered into a buffer), then the sharpening.
void boxPath (int d, const Planes& p)
{
    const auto w = static_cast<size_t> (p.width), h = static_cast<size_t> (p.height);
    parallelFor (0, p.height, std::max (1, 16384 / p.width),
                 [&] (int y0, int y1)
                 {
                     std::vector<uint8_t> scratch (w * 4);
                     BoxSums sums;
                     for (int y = y0; y < y1; ++y)
                         boxBlurLines (d, p.sourceRow (y), p.destinationRow (y), scratch.data(), p.width, 4,
                                       1, sums.get (1));
                 });

    const int tileColumns = static_cast<int> (
        std::clamp<size_t> (kBoxTileBudgetPixels / h, 1, std::min<size_t> (kBoxTileColumns, w)));
    const int tiles = (p.width + tileColumns - 1) / tileColumns;
    parallelFor (0, tiles, 1,
                 [&] (int t0, int t1)
                 {
                     // The gathered rows, the blur and the passes' scratch: each is written whole
                     // (the gather, then every box pass) before it is read, so none is cleared.
                     const size_t tileBytes = static_cast<size_t> (tileColumns) * 4, bytes = h * tileBytes;
                     const std::unique_ptr<uint8_t[]> buffers = sx::makePicturePixels<uint8_t> (bytes * 3);
                     uint8_t* const rows = buffers.get();
                     uint8_t* const blurred = rows + bytes;
                     uint8_t* const scratch = blurred + bytes;
                     BoxSums sums;
                     for (int t = t0; t < t1; ++t)
                     {
                         const int x0 = t * tileColumns, tw = std::min (tileColumns, p.width - x0);
                         const size_t lanes = static_cast<size_t> (tw) * 4;
                         for (int y = 0; y < p.height; ++y)
                             std::memcpy (rows + static_cast<size_t> (y) * lanes, p.destinationRow (y, x0), lanes);
                         boxBlurLines (d, rows, blurred, scratch, p.height, lanes, static_cast<size_t> (tw),
                                       sums.get (static_cast<size_t> (tw)));
                         for (int y = 0; y < p.height; ++y)
                             sharpenRow (p.sourceRow (y, x0), blurred + static_cast<size_t> (y) * lanes, tw,
                                         p.destinationRow (y, x0), p.amount);
                     }
                 });
}
#undef SX_PAIR_BUILDS
#undef SX_THREE_BUILDS
#undef SX_LEVEL_BUILDS
} // namespace

std::vector<double> sampledGaussianKernel (double sigma)
{
    if (!(std::abs (sigma) < 10.0))
        return {};
    const double t = std::abs (sigma) + 1.0;
    const double reach = 2.0 * t;
    const int taps = std::max (1, static_cast<int> (std::ceil (reach - 0.5) * 2.0 + 1.0));
    const int h = taps / 2;
    const double twoTT = 2.0 * t * t;
    std::vector<double> w (static_cast<size_t> (taps));
    for (int k = 1; k <= h; ++k)
    {
        double sum = 0.0;
        for (int j = 1; j <= 50; ++j)
        {
            const double x = (k - 0.5) + 0.02 * j;
            if (!(x > reach))
                sum += std::exp (-x * x / twoTT);
        }
        w[static_cast<size_t> (h + k)] = w[static_cast<size_t> (h - k)] = sum / 50.0;
    }
    double centre = 0.0;
    for (int j = 0; j <= 50; ++j)
    {
        const double x = -0.5 + 0.02 * j;
        centre += std::exp (-x * x / twoTT);
    }
    w[static_cast<size_t> (h)] = centre / 51.0;
    double total = 0.0;
    for (double v : w)
        total += v;
    for (double& v : w)
        v /= total;
    return w;
}

int unsharpBoxSize (double sigma)
{
    const double d = std::trunc (std::abs (sigma) * 3.0 * 2.5066282749176025 * 0.25 + 0.5);
    if (std::isnan (d) || d < 1.0)
        return 1;
    return d > 1073741824.0 ? 1073741824 : static_cast<int> (d);
}

UnsharpBlur unsharpBlurFor (double sigma)
{
    UnsharpBlur blur;
    if (std::abs (sigma) < 10.0)
        blur.kernel = sampledGaussianKernel (sigma);
    else
        blur.boxSize = unsharpBoxSize (sigma);
    return blur;
}

void unsharpMaskRgbaPixels (const SxPackedColor* source, size_t sourceStride, SxPackedColor* destination,
                            size_t destinationStride, int width, int height, double sigma, double amount)
{
    if (width <= 0 || height <= 0)
        return;
    const UnsharpBlur blur = unsharpBlurFor (sigma);
    const Planes planes{source, sourceStride, destination, destinationStride, width, height, amount};
    if (!blur.kernel.empty())
        kernelPath (blur.kernel, planes);
    else
        boxPath (blur.boxSize, planes);
}
} // namespace sx

void unsharpMaskRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, double sigma,
                      double amount)
{
    if (source.width <= 0 || source.height <= 0 || source.pixels == nullptr ||
        destination.pixels == nullptr || destination.width != source.width ||
        destination.height != source.height)
        return;
    std::unique_ptr<SxImageRgbaBytes> copy;
    const SxImageRgbaBytes* from = &source;
    if (destination.pixels == source.pixels)
    {
        copy.reset (source.clone());
        from = copy.get();
    }
    sx::unsharpMaskRgbaPixels (from->pixels, static_cast<size_t> (from->width), destination.pixels,
                               static_cast<size_t> (destination.width), destination.width, destination.height,
                               sigma, amount);
}

void convolveRow (const double* kernel, int kernelLength, const SxPackedColor* source,
                  SxPackedColor* destination, int pixelCount)
{
    if (kernel == nullptr || kernelLength <= 0 || pixelCount <= 0)
        return;
    sx::convolveSegment (kernel, kernelLength, sx::bytes (source), pixelCount, 0, pixelCount,
                         sx::bytes (destination));
}

void boxBlurRow (int size, int alignment, const SxPackedColor* source, SxPackedColor* destination,
                 int pixelCount)
{
    sx::BoxWindow window;
    if (pixelCount <= 0 || !sx::boxWindow (size, alignment, window))
        return;
    sx::BoxSums sums;
    sx::boxPass (window, sx::bytes (source), sx::bytes (destination), pixelCount, 4, 1, sums.get (1));
}
