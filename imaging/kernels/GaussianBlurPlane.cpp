#include "imaging/kernels/GaussianBlurPlane.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/SimdSupport.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <immintrin.h>
#include <memory>
#include <new>

namespace sx
{
GaussianKernel makeGaussianKernel (double size)
{
    GaussianKernel k;
    if (!(size > 0.0))
        return k;
    const double s = std::fabs (size * static_cast<double> (1.35f)) + 1.0;
    const double sigma = std::sqrt (s * s / 11.082527090316852);
    const double v = (sigma + sigma) * sigma;
    const double n = 2.0 * std::ceil (std::sqrt (5.541263545158426 * v));
    // Kernels wider than memory can hold fail as an allocation would.
    if (!(n < 1.0e9))
        throw std::bad_alloc();
    const int N = static_cast<int> (n);
    const int P = N / 2;
    k.radius = P;
    k.weights.assign (static_cast<size_t> (N) + 1, 0);
    k.weights[static_cast<size_t> (P)] = 255;
    for (int l = 1; l <= P; ++l)
    {
        const long long ll = static_cast<long long> (l) * l;
        const int w = static_cast<int> (255.0 * std::exp (static_cast<double> (-ll) / v));
        k.weights[static_cast<size_t> (P - l)] = w;
        k.weights[static_cast<size_t> (P + l)] = w;
    }
    for (int i = 0; i < 2 * P; ++i)
        k.divisor += k.weights[static_cast<size_t> (i)];
    return k;
}

namespace
{
// The taps of one output line: source lines (each already offset to the output's first pixel)
// paired for 16-bit multiply-adds, with their weights.
struct TapPairs
{
    std::vector<const uint8_t*> lines; // even count
    std::vector<int32_t> weightPairs;  // (w[2i] | w[2i + 1] << 16) per pair
};

// Below this divisor a single-precision division of the sum is exact (see divideLine), and every
// sum fits 31 bits.
constexpr long long kFastDivisorLimit = 1 << 17;

// out[i] = (sum of w_j * line_j[i]) / D for i in [first, n). The sums are whole numbers below 2^24 and
// D < 2^17, so trunc(single(sum) / single(D)) is the integer quotient: a quotient that is not whole
// lies at least 1 / D below the next whole number, more than half a unit in the last place there.
void convolveLineSse2 (const TapPairs& t, int i, int n, uint8_t* out, float divisor)
{
    const __m128 d = _mm_set1_ps (divisor);
    const __m128i z = _mm_setzero_si128();
    const size_t pairs = t.weightPairs.size();
    for (; i + 16 <= n; i += 16)
    {
        __m128i acc[4] = {z, z, z, z};
        for (size_t p = 0; p < pairs; ++p)
        {
            const __m128i w = _mm_set1_epi32 (t.weightPairs[p]);
            const __m128i a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (t.lines[2 * p] + i));
            const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (t.lines[2 * p + 1] + i));
            const __m128i ab0 = _mm_unpacklo_epi8 (a, b); // a0 b0 a1 b1 ...
            const __m128i ab1 = _mm_unpackhi_epi8 (a, b);
            acc[0] = _mm_add_epi32 (acc[0], _mm_madd_epi16 (_mm_unpacklo_epi8 (ab0, z), w));
            acc[1] = _mm_add_epi32 (acc[1], _mm_madd_epi16 (_mm_unpackhi_epi8 (ab0, z), w));
            acc[2] = _mm_add_epi32 (acc[2], _mm_madd_epi16 (_mm_unpacklo_epi8 (ab1, z), w));
            acc[3] = _mm_add_epi32 (acc[3], _mm_madd_epi16 (_mm_unpackhi_epi8 (ab1, z), w));
        }
        __m128i q[4];
        for (int g = 0; g < 4; ++g)
            q[g] = _mm_cvttps_epi32 (_mm_div_ps (_mm_cvtepi32_ps (acc[g]), d));
        const __m128i packed = _mm_packus_epi16 (_mm_packs_epi32 (q[0], q[1]), _mm_packs_epi32 (q[2], q[3]));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i), packed);
    }
    for (; i < n; ++i)
    {
        int sum = 0;
        for (size_t p = 0; p < pairs; ++p)
        {
            const int w = t.weightPairs[p];
            sum += (w & 0xffff) * t.lines[2 * p][i] + (w >> 16) * t.lines[2 * p + 1][i];
        }
        out[i] = static_cast<uint8_t> (static_cast<int> (static_cast<float> (sum) / divisor));
    }
}

__attribute__ ((target ("avx2"))) void convolveLineAvx2 (const TapPairs& t, int n, uint8_t* out,
                                                         float divisor)
{
    const __m256 d = _mm256_set1_ps (divisor);
    const __m256i z = _mm256_setzero_si256();
    const size_t pairs = t.weightPairs.size();
    int i = 0;
    // In-lane unpacks and packs undo each other, so the bytes come back in order.
    for (; i + 32 <= n; i += 32)
    {
        __m256i acc[4] = {z, z, z, z};
        for (size_t p = 0; p < pairs; ++p)
        {
            const __m256i w = _mm256_set1_epi32 (t.weightPairs[p]);
            const __m256i a = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (t.lines[2 * p] + i));
            const __m256i b = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (t.lines[2 * p + 1] + i));
            const __m256i ab0 = _mm256_unpacklo_epi8 (a, b);
            const __m256i ab1 = _mm256_unpackhi_epi8 (a, b);
            acc[0] = _mm256_add_epi32 (acc[0], _mm256_madd_epi16 (_mm256_unpacklo_epi8 (ab0, z), w));
            acc[1] = _mm256_add_epi32 (acc[1], _mm256_madd_epi16 (_mm256_unpackhi_epi8 (ab0, z), w));
            acc[2] = _mm256_add_epi32 (acc[2], _mm256_madd_epi16 (_mm256_unpacklo_epi8 (ab1, z), w));
            acc[3] = _mm256_add_epi32 (acc[3], _mm256_madd_epi16 (_mm256_unpackhi_epi8 (ab1, z), w));
        }
        __m256i q[4];
        for (int g = 0; g < 4; ++g)
            q[g] = _mm256_cvttps_epi32 (_mm256_div_ps (_mm256_cvtepi32_ps (acc[g]), d));
        const __m256i packed =
            _mm256_packus_epi16 (_mm256_packs_epi32 (q[0], q[1]), _mm256_packs_epi32 (q[2], q[3]));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + i), packed);
    }
    convolveLineSse2 (t, i, n, out, divisor);
}

void convolveLine (const TapPairs& t, int n, uint8_t* out, float divisor)
{
    if (useAvx2())
        convolveLineAvx2 (t, n, out, divisor);
    else
        convolveLineSse2 (t, 0, n, out, divisor);
}

// The taps with a non-zero weight at the given offsets, paired; an odd one out gets a zero partner.
template <typename LineAt> TapPairs makeTaps (const GaussianKernel& k, LineAt lineAt)
{
    TapPairs t;
    std::vector<int> weights;
    for (int o = -k.radius; o < k.radius; ++o)
    {
        const int w = k.weights[static_cast<size_t> (o + k.radius)];
        if (w == 0)
            continue;
        t.lines.push_back (lineAt (o));
        weights.push_back (w);
    }
    if (t.lines.size() % 2 != 0)
    {
        t.lines.push_back (t.lines.back());
        weights.push_back (0);
    }
    for (size_t i = 0; i < weights.size(); i += 2)
        t.weightPairs.push_back (weights[i] | (weights[i + 1] << 16));
    return t;
}

// One line of n values, filtered into out, with any divisor (64-bit sums, integer division).
void convolveLineWide (const GaussianKernel& k, const uint8_t* line, size_t step, int n, uint8_t* out,
                       size_t outStep)
{
    for (int m = 0; m < n; ++m)
    {
        long long sum = 0;
        for (int o = -k.radius; o < k.radius; ++o)
        {
            const long long pos = std::clamp<long long> (static_cast<long long> (m) + o, 0, n - 1);
            sum += static_cast<long long> (k.weights[static_cast<size_t> (o + k.radius)]) *
                   line[static_cast<size_t> (pos) * step];
        }
        out[static_cast<size_t> (m) * outStep] = static_cast<uint8_t> (sum / k.divisor);
    }
}

void gaussianWide (uint8_t* pixels, int stride, int width, int height, const GaussianKernel& k)
{
    const size_t s = static_cast<size_t> (stride);
    std::vector<uint8_t> line (static_cast<size_t> (std::max (width, height)));
    for (int x = 0; x < width; ++x)
    {
        for (int y = 0; y < height; ++y)
            line[static_cast<size_t> (y)] = pixels[static_cast<size_t> (y) * s + static_cast<size_t> (x)];
        convolveLineWide (k, line.data(), 1, height, pixels + x, s);
    }
    for (int y = 0; y < height; ++y)
    {
        std::copy_n (pixels + static_cast<size_t> (y) * s, width, line.begin());
        convolveLineWide (k, line.data(), 1, width, pixels + static_cast<size_t> (y) * s, 1);
    }
}
} // namespace

void gaussianBlur8 (uint8_t* pixels, int stride, int width, int height, const GaussianKernel& k)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || k.weights.empty() || k.divisor <= 0)
        return;
    if (k.divisor >= kFastDivisorLimit)
    {
        gaussianWide (pixels, stride, width, height, k);
        return;
    }
    const int P = k.radius;
    const size_t s = static_cast<size_t> (stride);
    const float divisor = static_cast<float> (k.divisor);

    // Columns: every output row from the untouched plane into a scratch plane.
    std::unique_ptr<uint8_t[]> columns (
        new uint8_t[static_cast<size_t> (width) * static_cast<size_t> (height)]);
    const size_t w = static_cast<size_t> (width);
    parallelFor (0, height, 16,
                 [&] (int ya, int yb)
                 {
                     for (int y = ya; y < yb; ++y)
                     {
                         const TapPairs taps = makeTaps (
                             k,
                             [&] (int o) {
                                 return pixels + static_cast<size_t> (std::clamp (y + o, 0, height - 1)) * s;
                             });
                         convolveLine (taps, width, columns.get() + static_cast<size_t> (y) * w, divisor);
                     }
                 });

    // Rows: each row of the scratch plane, padded with its edge values, back into the plane.
    parallelFor (0, height, 16,
                 [&] (int ya, int yb)
                 {
                     std::vector<uint8_t> padded (w + 2 * static_cast<size_t> (P));
                     uint8_t* mid = padded.data() + P;
                     const TapPairs taps = makeTaps (k, [&] (int o) -> const uint8_t* { return mid + o; });
                     for (int y = ya; y < yb; ++y)
                     {
                         const uint8_t* row = columns.get() + static_cast<size_t> (y) * w;
                         std::fill_n (padded.begin(), P, row[0]);
                         std::copy_n (row, width, mid);
                         std::fill_n (mid + width, P, row[width - 1]);
                         convolveLine (taps, width, pixels + static_cast<size_t> (y) * s, divisor);
                     }
                 });
}
} // namespace sx

void gaussianBlurPlane (SxImageAlphaByte& image, double size)
{
    if (!(size > 0.0) || image.width <= 0 || image.height <= 0 || image.pixels == nullptr)
        return;
    sx::gaussianBlur8 (image.pixels, image.width, image.width, image.height, sx::makeGaussianKernel (size));
}
