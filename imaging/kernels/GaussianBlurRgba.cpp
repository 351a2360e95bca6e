#include "imaging/kernels/GaussianBlurRgba.h"

#include "imaging/kernels/ClampTrunc.h"
#include "imaging/kernels/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <memory>

namespace sx
{
namespace
{
// Four doubles: the four bytes of one pixel. The helpers that take or return them are always
// inlined, so no such value crosses a call: the baseline build splits them into SSE2 halves and the
// AVX2 clones use whole registers (hence no ABI concern behind the -Wpsabi note).
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double Quad __attribute__ ((vector_size (32)));
typedef int32_t QuadInt __attribute__ ((vector_size (16)));

// The fast convolution path converts a chunk of pixels (plus the kernel's reach) to doubles on the
// stack; longer kernels than this take the plain path.
constexpr int kMaxFastTaps = 63;
constexpr int kChunkPixels = 128;

[[gnu::always_inline]] inline Quad loadQuad (const double* p)
{
    Quad q;
    std::memcpy (&q, p, sizeof q);
    return q;
}

// The four bytes of a pixel as ints / as doubles (SSE2 unpacks, which both builds have).
[[gnu::always_inline]] inline QuadInt loadInts (const uint8_t* p)
{
    int32_t word;
    std::memcpy (&word, p, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    const __m128i b = _mm_cvtsi32_si128 (word);
    return reinterpret_cast<QuadInt> (_mm_unpacklo_epi16 (_mm_unpacklo_epi8 (b, zero), zero));
}

[[gnu::always_inline]] inline Quad loadPixel (const uint8_t* p)
{
    return __builtin_convertvector(loadInts (p), Quad);
}

// Writes clamp (trunc (v)) of four doubles as the four bytes at out (NaN gives 0).
[[gnu::always_inline]] inline void storeBytes (Quad v, uint8_t* out)
{
    const Quad zero = {};
    const Quad top = {255.0, 255.0, 255.0, 255.0};
    v = v > zero ? v : zero;
    v = v < top ? v : top;
    const auto i = reinterpret_cast<__m128i> (__builtin_convertvector(v, QuadInt));
    const __m128i narrow = _mm_packus_epi16 (_mm_packs_epi32 (i, i), i);
    const int32_t word = _mm_cvtsi128_si32 (narrow);
    std::memcpy (out, &word, sizeof word);
}

// Output pixel o of a row of n pixels, summing the taps that fall inside the row (all of them:
// sum + 0.5; some: sum / their weights + 0.5). Sums in tap order, double precision.
void convolvePixel (const double* w, int taps, const uint8_t* src, uint8_t* dst, int n, int o)
{
    const int64_t first = static_cast<int64_t> (o) - taps / 2;
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    double weights = 0.0;
    bool all = true;
    for (int j = 0; j < taps; ++j)
    {
        const int64_t i = first + j;
        if (i < 0 || i >= n)
        {
            all = false;
            continue;
        }
        const uint8_t* p = src + static_cast<size_t> (i) * 4;
        for (int c = 0; c < 4; ++c)
            sum[c] += w[j] * static_cast<double> (p[c]);
        weights += w[j];
    }
    for (int c = 0; c < 4; ++c)
        dst[static_cast<size_t> (o) * 4 + static_cast<size_t> (c)] =
            static_cast<uint8_t> (clampTruncToByte (all ? sum[c] + 0.5 : sum[c] / weights + 0.5));
}

// Outputs first..end-1, all of whose taps lie inside the row (src is the row's pixel 0). Four
// pixels at a time with one accumulator each; every lane adds its taps in order, as convolvePixel.
__attribute__ ((target_clones ("avx2", "default"))) void
convolveInterior (const double* w, int taps, const uint8_t* src, uint8_t* dst, int first, int end)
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
        uint8_t* out = dst + static_cast<size_t> (o0) * 4;
        int p = 0;
        for (; p + 4 <= n; p += 4)
        {
            Quad a0 = {}, a1 = {}, a2 = {}, a3 = {};
            for (int j = 0; j < taps; ++j)
            {
                const double wj = w[j];
                const double* q = in + static_cast<size_t> (p + j) * 4;
                a0 += wj * loadQuad (q);
                a1 += wj * loadQuad (q + 4);
                a2 += wj * loadQuad (q + 8);
                a3 += wj * loadQuad (q + 12);
            }
            storeBytes (a0 + half, out + static_cast<size_t> (p) * 4);
            storeBytes (a1 + half, out + static_cast<size_t> (p + 1) * 4);
            storeBytes (a2 + half, out + static_cast<size_t> (p + 2) * 4);
            storeBytes (a3 + half, out + static_cast<size_t> (p + 3) * 4);
        }
        for (; p < n; ++p)
        {
            Quad a = {};
            for (int j = 0; j < taps; ++j)
                a += w[j] * loadQuad (in + static_cast<size_t> (p + j) * 4);
            storeBytes (a + half, out + static_cast<size_t> (p) * 4);
        }
    }
}

void convolveBytes (const double* w, int taps, const uint8_t* src, uint8_t* dst, int n)
{
    if (n <= 0 || taps <= 0)
        return;
    // Outputs whose taps o - h .. o - h + taps - 1 all lie inside 0..n-1.
    const int h = taps / 2;
    const int64_t interiorEnd = static_cast<int64_t> (n) - taps + h + 1;
    if (taps > kMaxFastTaps || interiorEnd <= h)
    {
        for (int o = 0; o < n; ++o)
            convolvePixel (w, taps, src, dst, n, o);
        return;
    }
    for (int o = 0; o < h; ++o)
        convolvePixel (w, taps, src, dst, n, o);
    convolveInterior (w, taps, src, dst, h, static_cast<int> (interiorEnd));
    for (int o = static_cast<int> (interiorEnd); o < n; ++o)
        convolvePixel (w, taps, src, dst, n, o);
}

// Window sums run in int lanes while they cannot overflow (255 x the row length below 2^31) and in
// double lanes (exact for any row) beyond. The rounded mean (sum + n div 2) div n is computed as
// trunc ((sum + n div 2) * fl (1 / n) + 1e-10): the product lies within 6e-14 of the true quotient
// (which is below 256), and a quotient that is not whole lies at least 1 / n > 9e-10 below the next
// integer (n <= 2^30 + 1), so the nudge lifts whole quotients that came out a hair low without
// carrying any other past an integer. It saves a division per pixel.
template <typename Sum>
[[gnu::always_inline]] inline void boxBlurLine (int64_t before, int64_t after, const uint8_t* src,
                                                uint8_t* dst, int64_t n)
{
    auto pixel = [src] (int64_t i)
    { return __builtin_convertvector(loadInts (src + static_cast<size_t> (i) * 4), Sum); };
    Sum sum = {};
    const int64_t initialLast = std::min<int64_t> (after, n - 1);
    for (int64_t i = 0; i <= initialLast; ++i)
        sum += pixel (i);
    int64_t count = initialLast + 1;
    double half = 0.0, inverse = 0.0;
    auto countChanged = [&]
    {
        half = static_cast<double> (count / 2);
        inverse = 1.0 / static_cast<double> (count);
    };
    countChanged();
    for (int64_t o = 0; o < n; ++o)
    {
        storeBytes ((__builtin_convertvector(sum, Quad) + half) * inverse + 1e-10,
                    dst + static_cast<size_t> (o) * 4);
        const int64_t entering = o + 1 + after, leaving = o - before;
        if (entering < n && leaving >= 0)
        {
            sum += pixel (entering) - pixel (leaving);
            continue;
        }
        if (entering < n)
            sum += pixel (entering), ++count;
        else if (leaving >= 0)
            sum -= pixel (leaving), --count;
        countChanged();
    }
}

__attribute__ ((target_clones ("avx2", "default"))) void
boxBlurBytes (int size, int alignment, const uint8_t* src, uint8_t* dst, int n)
{
    if (n <= 0 || size < 1)
        return;
    int64_t before, after;
    if (size % 2 == 1)
        before = after = (size - 1) / 2;
    else if (alignment == -1)
        before = size / 2 - 1, after = size / 2;
    else if (alignment == 1)
        before = size / 2, after = size / 2 - 1;
    else
        return;
    if (n < 8000000)
        boxBlurLine<QuadInt> (before, after, src, dst, n);
    else
        boxBlurLine<Quad> (before, after, src, dst, n);
}

// Blurs one line of n pixels from in into out with the unsharp mask's filter. a and b are scratch
// lines of n pixels; in, out, a and b are four different buffers.
void blurLine (const UnsharpBlur& blur, const uint8_t* in, uint8_t* out, int n, uint8_t* a, uint8_t* b)
{
    if (!blur.kernel.empty())
    {
        convolveBytes (blur.kernel.data(), static_cast<int> (blur.kernel.size()), in, out, n);
        return;
    }
    const int d = blur.boxSize;
    if (d % 2 == 1)
    {
        boxBlurBytes (d, 0, in, b, n);
        boxBlurBytes (d, 0, b, a, n);
        boxBlurBytes (d, 0, a, out, n);
    }
    else
    {
        boxBlurBytes (d, -1, in, b, n);
        boxBlurBytes (d, 1, b, a, n);
        boxBlurBytes (d + 1, 0, a, out, n);
    }
}

// One byte per lane: clamp (trunc (S + (S - G) * amount)) in double precision.
[[gnu::always_inline]] inline void sharpenPixel (const uint8_t* source, const uint8_t* blurred, double amount,
                                                 uint8_t* out)
{
    const Quad s = loadPixel (source);
    storeBytes (s + (s - loadPixel (blurred)) * amount, out);
}

// Strips touch one short piece of each row, rows far apart, which the hardware prefetchers do not
// follow: ask for the row this many ahead.
constexpr size_t kPrefetchRows = 12;

inline void prefetchStripRow (const SxPackedColor* pixels, size_t stride, size_t y, size_t h, size_t n)
{
    // (As asm: GCC 12 drops __builtin_prefetch here as dead code.)
    const SxPackedColor* row = pixels + std::min (y, h - 1) * stride;
    asm volatile("prefetcht0 %0" : : "m"(*row));
    asm volatile("prefetcht0 %0" : : "m"(row[n - 1]));
}

// Writes a strip of n blurred column lines (line c at blurred + c * h) back into the n columns at
// destination, sharpened against the same columns of source.
__attribute__ ((target_clones ("avx2", "default"))) void
sharpenStrip (const SxPackedColor* blurred, size_t h, size_t n, const SxPackedColor* source,
              size_t sourceStride, SxPackedColor* destination, size_t destinationStride, double amount)
{
    for (size_t y = 0; y < h; ++y)
    {
        const auto* in = reinterpret_cast<const uint8_t*> (source + y * sourceStride);
        auto* out = reinterpret_cast<uint8_t*> (destination + y * destinationStride);
        prefetchStripRow (source, sourceStride, y + kPrefetchRows, h, n);
        prefetchStripRow (destination, destinationStride, y + kPrefetchRows, h, n);
        for (size_t c = 0; c < n; ++c)
            sharpenPixel (in + c * 4, reinterpret_cast<const uint8_t*> (blurred + c * h + y), amount,
                          out + c * 4);
    }
}

inline uint8_t* bytes (SxPackedColor* p)
{
    return reinterpret_cast<uint8_t*> (p);
}
inline const uint8_t* bytes (const SxPackedColor* p)
{
    return reinterpret_cast<const uint8_t*> (p);
}

// Columns go through the line filter in strips of this many: a strip is gathered into column
// lines (one cache line per row read), filtered, and scattered back together with the sharpening.
// Up to 16 columns (64 bytes of a row) at a time; fewer for very tall images, so that a strip's
// lines stay within about 4 MB per buffer.
constexpr size_t kStripColumns = 16;
constexpr size_t kStripBudgetPixels = size_t (1) << 20;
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
    const auto w = static_cast<size_t> (width);
    const auto h = static_cast<size_t> (height);

    // Rows: source row -> destination row.
    parallelFor (0, height, std::max (1, 16384 / width),
                 [&] (int y0, int y1)
                 {
                     std::vector<SxPackedColor> a (w), b (w);
                     for (auto y = static_cast<size_t> (y0); y < static_cast<size_t> (y1); ++y)
                         blurLine (blur, bytes (source + y * sourceStride),
                                   bytes (destination + y * destinationStride), width, bytes (a.data()),
                                   bytes (b.data()));
                 });

    // Columns of the row-blurred destination, then the sharpening against the source.
    const size_t stripColumns = std::clamp<size_t> (kStripBudgetPixels / h, 1, std::min (kStripColumns, w));
    const auto strips = static_cast<int> ((w + stripColumns - 1) / stripColumns);
    parallelFor (0, strips, 1,
                 [&] (int s0, int s1)
                 {
                     std::vector<SxPackedColor> columns (stripColumns * h), blurred (stripColumns * h), a (h),
                         b (h);
                     for (int s = s0; s < s1; ++s)
                     {
                         const size_t x0 = static_cast<size_t> (s) * stripColumns;
                         const size_t n = std::min (stripColumns, w - x0);
                         for (size_t y = 0; y < h; ++y)
                         {
                             const SxPackedColor* row = destination + y * destinationStride + x0;
                             prefetchStripRow (destination + x0, destinationStride, y + kPrefetchRows, h, n);
                             for (size_t c = 0; c < n; ++c)
                                 columns[c * h + y] = row[c];
                         }
                         for (size_t c = 0; c < n; ++c)
                             blurLine (blur, bytes (columns.data() + c * h), bytes (blurred.data() + c * h),
                                       height, bytes (a.data()), bytes (b.data()));
                         sharpenStrip (blurred.data(), h, n, source + x0, sourceStride, destination + x0,
                                       destinationStride, amount);
                     }
                 });
}
} // namespace sx

void unsharpMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double sigma,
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
    if (kernel == nullptr)
        return;
    sx::convolveBytes (kernel, kernelLength, sx::bytes (source), sx::bytes (destination), pixelCount);
}

void boxBlurRow (int size, int alignment, const SxPackedColor* source, SxPackedColor* destination,
                 int pixelCount)
{
    sx::boxBlurBytes (size, alignment, sx::bytes (source), sx::bytes (destination), pixelCount);
}
