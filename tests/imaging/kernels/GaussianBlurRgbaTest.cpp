#include "imaging/kernels/GaussianBlurRgba.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/SimdSupport.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace
{
SxImageRgbaBytes blurRandomImage (int width, int height, unsigned seed)
{
    SxImageRgbaBytes image (width, height);
    std::mt19937 rng (seed);
    for (size_t i = 0; i < image.pixelCount(); ++i)
        image.pixels[i] = rng();
    return image;
}

bool blurSamePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height &&
           std::equal (a.pixels, a.pixels + a.pixelCount(), b.pixels);
}

// Rows of single-channel values (every byte of a pixel the same) for the row filters.
std::vector<SxPackedColor> greyRow (std::initializer_list<int> values)
{
    std::vector<SxPackedColor> row;
    for (int v : values)
        row.push_back (sxPackColor (v, v, v, v));
    return row;
}

std::vector<int> redBytes (const std::vector<SxPackedColor>& row)
{
    std::vector<int> out;
    for (auto p : row)
        out.push_back (sxRed (p));
    return out;
}

// The unsharp mask written the plain way, one line at a time through readRow / readColumn, with
// the kernel pass summed directly per pixel: the reference for the tiled, threaded, vectorised one.
void referenceConvolve (const std::vector<double>& w, const SxPackedColor* in, SxPackedColor* out, int n)
{
    const int taps = static_cast<int> (w.size()), h = taps / 2;
    auto* src = reinterpret_cast<const uint8_t*> (in);
    auto* dst = reinterpret_cast<uint8_t*> (out);
    for (int o = 0; o < n; ++o)
        for (int c = 0; c < 4; ++c)
        {
            double sum = 0.0, weights = 0.0;
            int inside = 0;
            for (int j = 0; j < taps; ++j)
                if (o - h + j >= 0 && o - h + j < n)
                {
                    sum += w[static_cast<size_t> (j)] * src[(o - h + j) * 4 + c];
                    weights += w[static_cast<size_t> (j)];
                    ++inside;
                }
            dst[o * 4 + c] = static_cast<uint8_t> (inside == taps ? sum + 0.5 : sum / weights + 0.5);
        }
}

// A box pass summed afresh for every pixel in unsigned integers.
void referenceBox (int size, int alignment, const SxPackedColor* in, SxPackedColor* out, int n)
{
    const int before = size % 2 ? size / 2 : (alignment == -1 ? size / 2 - 1 : size / 2);
    const int after = size - 1 - before;
    auto* src = reinterpret_cast<const uint8_t*> (in);
    auto* dst = reinterpret_cast<uint8_t*> (out);
    for (int o = 0; o < n; ++o)
        for (int c = 0; c < 4; ++c)
        {
            unsigned sum = 0, count = 0;
            for (int i = std::max (0, o - before); i <= std::min (n - 1, o + after); ++i, ++count)
                sum += src[i * 4 + c];
            dst[o * 4 + c] = static_cast<uint8_t> ((sum + count / 2) / count);
        }
}

void referenceFilter (const sx::UnsharpBlur& blur, std::vector<SxPackedColor>& a,
                      std::vector<SxPackedColor>& b, int n)
{
    if (!blur.kernel.empty())
        return referenceConvolve (blur.kernel, a.data(), b.data(), n);
    const int d = blur.boxSize;
    referenceBox (d, d % 2 ? 0 : -1, a.data(), b.data(), n);
    referenceBox (d, d % 2 ? 0 : 1, b.data(), a.data(), n);
    referenceBox (d % 2 ? d : d + 1, 0, a.data(), b.data(), n);
}

SxImageRgbaBytes referenceUnsharp (const SxImageRgbaBytes& source, double sigma, double amount)
{
    const sx::UnsharpBlur blur = sx::unsharpBlurFor (sigma);
    SxImageRgbaBytes out (source.width, source.height);
    const int longest = std::max (source.width, source.height);
    std::vector<SxPackedColor> a (static_cast<size_t> (longest)), b (a.size());
    for (int y = 0; y < source.height; ++y)
    {
        source.readRow (a.data(), y);
        referenceFilter (blur, a, b, source.width);
        out.writeRow (b.data(), y);
    }
    for (int x = 0; x < source.width; ++x)
    {
        out.readColumn (a.data(), x);
        referenceFilter (blur, a, b, source.height);
        out.writeColumn (b.data(), x);
    }
    auto* s = reinterpret_cast<const uint8_t*> (source.pixels);
    auto* g = reinterpret_cast<uint8_t*> (out.pixels);
    for (size_t i = 0; i < source.pixelCount() * 4; ++i)
        g[i] = static_cast<uint8_t> (std::clamp (static_cast<int> (s[i] + (s[i] - g[i]) * amount), 0, 255));
    return out;
}
} // namespace

TEST (GaussianBlurRgba, SampledKernels)
{
    struct Case
    {
        double sigma;
        std::vector<double> taps; // the lower half and the centre
    };
    const Case cases[] = {
        {0.0, {0.045684, 0.252661, 0.40331}},
        {0.65, {0.043853, 0.122005, 0.208936, 0.250412}},
        // The frame's single-precision 0.65 widened to double: the sample at x = 3.3 now lies just
        // beyond the reach 2t and drops out of the outer taps.
        {static_cast<double> (0.65f), {0.043224, 0.122173, 0.209224, 0.250757}},
    };
    for (const auto& c : cases)
    {
        const std::vector<double> w = sx::sampledGaussianKernel (c.sigma);
        ASSERT_EQ (w.size(), c.taps.size() * 2 - 1) << c.sigma;
        double total = 0.0;
        for (size_t i = 0; i < w.size(); ++i)
        {
            EXPECT_NEAR (w[i], c.taps[std::min (i, w.size() - 1 - i)], 5e-7) << c.sigma << " tap " << i;
            EXPECT_EQ (w[i], w[w.size() - 1 - i]);
            total += w[i];
        }
        EXPECT_NEAR (total, 1.0, 1e-15);
    }
    EXPECT_EQ (sx::sampledGaussianKernel (std::nextafter (10.0, 0.0)).size(), 45u);
    EXPECT_EQ (sx::unsharpBlurFor (-0.65).kernel, sx::sampledGaussianKernel (0.65));
}

TEST (GaussianBlurRgba, BoxSizes)
{
    const std::pair<double, int> cases[] = {{10.0, 19},  {12.0, 23},  {20.0, 38}, {50.0, 94},
                                            {-10.0, 19}, {-20.0, 38}, {NAN, 1},   {1e300, 1 << 30}};
    for (auto [sigma, size] : cases)
    {
        const sx::UnsharpBlur blur = sx::unsharpBlurFor (sigma);
        EXPECT_TRUE (blur.kernel.empty()) << sigma;
        EXPECT_EQ (blur.boxSize, size) << sigma;
    }
}

TEST (GaussianBlurRgba, RowFilters)
{
    struct Case
    {
        int size, alignment;
        std::vector<SxPackedColor> in;
        std::vector<int> expected; // empty: nothing written
    };
    const Case boxCases[] = {
        {3, 0, greyRow ({0, 0, 255, 0, 0}), {0, 85, 85, 85, 0}},
        {3, 0, greyRow ({255, 0, 0}), {128, 85, 0}},
        {3, 1, greyRow ({255, 0, 0}), {128, 85, 0}},
        {4, -1, greyRow ({0, 0, 0, 255, 0, 0, 0}), {0, 64, 64, 64, 64, 0, 0}},
        {4, 1, greyRow ({0, 0, 0, 255, 0, 0, 0}), {0, 0, 64, 64, 64, 64, 0}},
        {4, 0, greyRow ({0, 0, 0, 255, 0, 0, 0}), {}},
        {1, 0, greyRow ({7, 200, 3}), {7, 200, 3}},
        {99, 0, greyRow ({10, 20, 31}), {20, 20, 20}},
    };
    // Every size and alignment over random rows, short and long, against a fresh sum per pixel.
    std::mt19937 rng (8);
    for (int n : {1, 2, 5, 33, 1000})
    {
        std::vector<SxPackedColor> in (static_cast<size_t> (n)), out (in.size()), expected (in.size());
        for (auto& p : in)
            p = rng();
        for (int size = 1; size <= 2 * n + 3 && size <= 300; size += size < 40 ? 1 : 37)
            for (int alignment : {-1, 1})
            {
                boxBlurRow (size, alignment, in.data(), out.data(), n);
                referenceBox (size, alignment, in.data(), expected.data(), n);
                ASSERT_EQ (out, expected) << "size " << size << " alignment " << alignment << " n " << n;
            }
    }

    for (const auto& c : boxCases)
    {
        std::vector<SxPackedColor> out (c.in.size(), sxPackColor (1, 1, 1, 1));
        boxBlurRow (c.size, c.alignment, c.in.data(), out.data(), static_cast<int> (c.in.size()));
        EXPECT_EQ (redBytes (out), c.expected.empty() ? std::vector<int> (c.in.size(), 1) : c.expected)
            << "size " << c.size << " alignment " << c.alignment;
    }

    for (double sigma : {0.65, static_cast<double> (0.65f)})
    {
        const std::vector<double> w = sx::sampledGaussianKernel (sigma);
        const std::pair<std::vector<SxPackedColor>, std::vector<int>> convolveCases[] = {
            {greyRow ({0, 0, 0, 0, 255, 0, 0, 0, 0}), {0, 13, 33, 53, 64, 53, 33, 13, 0}},
            {greyRow ({255, 0, 0, 0, 0, 0, 0, 0, 0}), {102, 64, 33, 11, 0, 0, 0, 0, 0}},
        };
        for (const auto& [in, expected] : convolveCases)
        {
            std::vector<SxPackedColor> out (in.size());
            convolveRow (w.data(), static_cast<int> (w.size()), in.data(), out.data(),
                         static_cast<int> (in.size()));
            EXPECT_EQ (redBytes (out), expected) << sigma;
        }
    }
}

// The fast path (row tiles, column strips, vector lanes, sharpening fused into the column pass)
// gives the bytes of the plain line-by-line algorithm, for kernels longer than the lines, both box
// parities, and thin images.
TEST (GaussianBlurRgba, MatchesLineByLineReference)
{
    struct Case
    {
        int width, height;
        double sigma, amount;
    };
    const Case cases[] = {
        {37, 23, 0.65, 0.65},    {5, 60, 9.99, 1.0},    {130, 48, 3.0, -1.0},   {50, 31, 10.0, 0.65},
        {41, 29, 20.0, 2.0},     {1, 1, 2.0, 0.5},      {17, 1, 0.0, 3.0},      {1, 40, 12.0, 0.65},
        {20, 70000, 0.65, 0.65}, {300, 600, 3.0, 0.65}, {300, 600, 20.0, 0.65},
    };
    for (const auto& c : cases)
    {
        const SxImageRgbaBytes source =
            blurRandomImage (c.width, c.height, static_cast<unsigned> (c.width * 31 + c.height));
        SxImageRgbaBytes out (c.width, c.height);
        unsharpMaskRgba (source, out, c.sigma, c.amount);
        EXPECT_TRUE (blurSamePixels (out, referenceUnsharp (source, c.sigma, c.amount)))
            << c.width << " x " << c.height << " sigma " << c.sigma;
    }
}

TEST (GaussianBlurRgba, AmountsAndUniformImages)
{
    const SxImageRgbaBytes source = blurRandomImage (40, 30, 9);
    for (double sigma : {0.65, 20.0})
    {
        SxImageRgbaBytes out (40, 30);
        unsharpMaskRgba (source, out, sigma, 0.0);
        EXPECT_TRUE (blurSamePixels (out, source)) << sigma;

        SxImageRgbaBytes uniform (23, 17), sharpened (23, 17);
        uniform.fill (sxPackColor (10, 128, 250, 77));
        unsharpMaskRgba (uniform, sharpened, sigma, 0.65);
        EXPECT_TRUE (blurSamePixels (sharpened, uniform)) << sigma;
    }
}

// One thread on the baseline instruction set into a second image, and all threads with AVX2 and
// with AVX-512 (where the processor has them) in place, give the same bytes: on whole tiles, and
// on a narrow tall image whose last tile leaves pixels over after the vector blocks and whose
// rows span three bands.
TEST (GaussianBlurRgba, ThreadsInstructionSetsAndInPlaceGiveTheSameBytes)
{
    for (const auto& [width, height] : {std::pair{700, 600}, std::pair{109, 1100}})
    {
        const SxImageRgbaBytes source = blurRandomImage (width, height, 4);
        for (double sigma : {static_cast<double> (0.65f), 3.0, 9.5, 20.0})
        {
            SxImageRgbaBytes single (width, height);
            sx::setParallelThreadLimit (1);
            sx::setSimdLevelLimit (sx::SimdLevel::baseline);
            unsharpMaskRgba (source, single, sigma, 0.65);
            EXPECT_FALSE (blurSamePixels (single, source)) << sigma;
            sx::setParallelThreadLimit (0);
            for (auto level : {sx::SimdLevel::avx2, sx::SimdLevel::avx512})
            {
                sx::setSimdLevelLimit (level);
                SxImageRgbaBytes inPlace (source);
                unsharpMaskRgba (inPlace, inPlace, sigma, 0.65);
                EXPECT_TRUE (blurSamePixels (single, inPlace))
                    << width << " x " << height << " sigma " << sigma << " level "
                    << static_cast<int> (level);
            }
        }
    }
    sx::setSimdLevelLimit (sx::SimdLevel::widest);
}

// A sigma is a deviation: its sign carries nothing. The kernel already takes |s| + 1, and the
// choice between kernel and boxes goes by |s| as well, so that a large negative sigma gets the box
// passes (a kernel of 4 |s| taps would grow without bound) and the kernel never exceeds 45 taps.
TEST (GaussianBlurRgba, NegativeSigmaActsAsItsMagnitude)
{
    const SxImageRgbaBytes source = blurRandomImage (61, 47, 12);
    for (double sigma : {0.65, 9.99, 10.0, 10.5, 20.0})
    {
        const sx::UnsharpBlur blur = sx::unsharpBlurFor (-sigma);
        EXPECT_EQ (blur.kernel.empty(), sigma >= 10.0) << sigma;
        EXPECT_LE (blur.kernel.size(), 45u) << sigma;
        SxImageRgbaBytes negative (61, 47), positive (61, 47);
        unsharpMaskRgba (source, negative, -sigma, 0.65);
        unsharpMaskRgba (source, positive, sigma, 0.65);
        EXPECT_TRUE (blurSamePixels (negative, positive)) << sigma;
    }
}

TEST (GaussianBlurRgba, OddArgumentsAreHarmless)
{
    const SxImageRgbaBytes source = blurRandomImage (9, 7, 2);

    // A destination of another size, or an empty source, is left alone.
    SxImageRgbaBytes wrongSize = blurRandomImage (7, 9, 3);
    const SxImageRgbaBytes wrongBefore (wrongSize);
    unsharpMaskRgba (source, wrongSize, 1.0, 1.0);
    EXPECT_TRUE (blurSamePixels (wrongSize, wrongBefore));
    SxImageRgbaBytes empty, emptyOut;
    unsharpMaskRgba (empty, emptyOut, 1.0, 1.0);
    EXPECT_EQ (emptyOut.pixels, nullptr);

    // NaN sigma: no blur, so the source comes back; a huge sigma averages everything.
    SxImageRgbaBytes out (9, 7);
    unsharpMaskRgba (source, out, NAN, 5.0);
    EXPECT_TRUE (blurSamePixels (out, source));
    unsharpMaskRgba (source, out, 1e300, -1.0);
    for (size_t i = 1; i < out.pixelCount(); ++i)
        ASSERT_EQ (out.pixels[i], out.pixels[0]);

    // Row filters with nothing to do write nothing.
    std::vector<SxPackedColor> in = greyRow ({1, 2, 3}), untouched (3, 77u);
    const double w[] = {1.0};
    convolveRow (w, 1, in.data(), untouched.data(), 0);
    convolveRow (w, 0, in.data(), untouched.data(), 3);
    boxBlurRow (0, 0, in.data(), untouched.data(), 3);
    boxBlurRow (3, 0, in.data(), untouched.data(), -1);
    EXPECT_EQ (untouched, std::vector<SxPackedColor> (3, 77u));
}
