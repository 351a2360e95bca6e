#include "imaging/kernels/GaussianBlurRgba.h"

#include "imaging/kernels/ClampTrunc.h"
#include "imaging/kernels/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Writes clamp (trunc (v)) of four doubles as the four bytes at out (NaN gives 0).
[[gnu::always_inline]] inline void storeBytes (Quad v, uint8_t* out)
{
    const Quad zero = {};
    const Quad top = {255.0, 255.0, 255.0, 255.0};
    v = v > zero ? v : zero;
    v = v < top ? v : top;
    const QuadInt i = __builtin_convertvector(v, QuadInt);
    out[0] = static_cast<uint8_t> (i[0]);
    out[1] = static_cast<uint8_t> (i[1]);
    out[2] = static_cast<uint8_t> (i[2]);
    out[3] = static_cast<uint8_t> (i[3]);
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
        const int values = (n + taps - 1) * 4;
        for (int i = 0; i < values; ++i)
            in[i] = static_cast<double> (s[i]);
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

[[gnu::always_inline]] inline Quad pixelQuad (const uint8_t* src, int64_t i)
{
    const uint8_t* p = src + static_cast<size_t> (i) * 4;
    return Quad{static_cast<double> (p[0]), static_cast<double> (p[1]), static_cast<double> (p[2]),
                static_cast<double> (p[3])};
}

// Running window sums (exact in double for any row length); the rounded mean (sum + n div 2) div n
// is the truncated double quotient, which is exact because no quotient of these integers lies
// within rounding distance below an integer.
void boxBlurBytes (int size, int alignment, const uint8_t* src, uint8_t* dst, int n)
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

    Quad sum = {};
    const int64_t initialLast = std::min<int64_t> (after, n - 1);
    for (int64_t i = 0; i <= initialLast; ++i)
        sum += pixelQuad (src, i);
    int64_t count = initialLast + 1;
    for (int64_t o = 0; o < n; ++o)
    {
        const double c = static_cast<double> (count);
        storeBytes ((sum + static_cast<double> (count / 2)) / c, dst + static_cast<size_t> (o) * 4);
        const int64_t entering = o + 1 + after;
        if (entering < n)
        {
            sum += pixelQuad (src, entering);
            ++count;
        }
        const int64_t leaving = o - before;
        if (leaving >= 0)
        {
            sum -= pixelQuad (src, leaving);
            --count;
        }
    }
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

inline SxPackedColor sharpenPixel (SxPackedColor source, SxPackedColor blurred, double amount)
{
    SxPackedColor out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int s = static_cast<int> ((source >> shift) & 0xffu);
        const int g = static_cast<int> ((blurred >> shift) & 0xffu);
        const int v = clampTruncToByte (static_cast<double> (s) + static_cast<double> (s - g) * amount);
        out |= static_cast<SxPackedColor> (v) << shift;
    }
    return out;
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
constexpr int kStripColumns = 16;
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
    const int strips = (width + kStripColumns - 1) / kStripColumns;
    parallelFor (0, strips, 1,
                 [&] (int s0, int s1)
                 {
                     std::vector<SxPackedColor> columns (kStripColumns * h), blurred (kStripColumns * h),
                         a (h), b (h);
                     for (int s = s0; s < s1; ++s)
                     {
                         const size_t x0 = static_cast<size_t> (s) * kStripColumns;
                         const size_t n = std::min<size_t> (kStripColumns, w - x0);
                         for (size_t y = 0; y < h; ++y)
                         {
                             const SxPackedColor* row = destination + y * destinationStride + x0;
                             for (size_t c = 0; c < n; ++c)
                                 columns[c * h + y] = row[c];
                         }
                         for (size_t c = 0; c < n; ++c)
                             blurLine (blur, bytes (columns.data() + c * h), bytes (blurred.data() + c * h),
                                       height, bytes (a.data()), bytes (b.data()));
                         for (size_t y = 0; y < h; ++y)
                         {
                             SxPackedColor* out = destination + y * destinationStride + x0;
                             const SxPackedColor* in = source + y * sourceStride + x0;
                             for (size_t c = 0; c < n; ++c)
                                 out[c] = sharpenPixel (in[c], blurred[c * h + y], amount);
                         }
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
