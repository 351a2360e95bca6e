#include "imaging/kernels/BlendModes.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/SimdSupport.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
struct BlendArgb
{
    int a, r, g, b;
};

SxPackedColor word (BlendArgb p)
{
    return sxPackColor (p.r, p.g, p.b, p.a);
}

std::string text (SxPackedColor c)
{
    return "(" + std::to_string (sxAlpha (c)) + ", " + std::to_string (sxRed (c)) + ", " +
           std::to_string (sxGreen (c)) + ", " + std::to_string (sxBlue (c)) + ")";
}

SxPackedColor compositeOnePixel (int mode, SxPackedColor base, SxPackedColor top)
{
    SxImageRgbaBytes destination (1, 1), layer (1, 1);
    destination.pixels[0] = base;
    layer.pixels[0] = top;
    compositeLayerImage (mode, layer, destination);
    return destination.pixels[0];
}

SxImageRgbaBytes blendRandomImage (int width, int height, unsigned seed)
{
    SxImageRgbaBytes image (width, height);
    std::mt19937 rng (seed);
    const int alphas[] = {0, 255, 255, 1, 41, 128, 254};
    for (size_t i = 0; i < image.pixelCount(); ++i)
    {
        // One draw per statement: the pixels must not depend on the compiler's argument order.
        const int a = rng() % 3 == 0 ? static_cast<int> (rng() % 256) : alphas[rng() % 7];
        const int r = static_cast<int> (rng() % 256);
        const int g = static_cast<int> (rng() % 256);
        const int b = static_cast<int> (rng() % 256);
        image.pixels[i] = sxPackColor (r, g, b, a);
    }
    return image;
}

bool blendSamePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height &&
           std::equal (a.pixels, a.pixels + a.pixelCount(), b.pixels);
}
} // namespace

// One pixel of base and top through every composite mode; expected values follow the blend,
// mix-by-base-alpha and over-by-top-alpha arithmetic (checked against an independent float32 model).
TEST (BlendModes, PixelTable)
{
    struct Case
    {
        int mode;
        BlendArgb base, top, expected;
    };
    const Case cases[] = {
        // Multiply divides by 255 with rounding: white stays white, 255 x 128 gives 128.
        {kSxCompositeMultiply, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {kSxCompositeMultiply, {255, 255, 128, 0}, {255, 128, 255, 77}, {255, 128, 128, 0}},
        {kSxCompositeScreen, {255, 77, 128, 200}, {255, 0, 0, 0}, {255, 77, 128, 200}},
        {kSxCompositeSoftLight, {255, 128, 64, 200}, {255, 0, 0, 0}, {255, 64, 16, 157}},
        {kSxCompositeColorBurn, {255, 200, 128, 255}, {255, 0, 128, 1}, {255, 0, 1, 255}},
        {kSxCompositeColorDodge, {255, 1, 0, 200}, {255, 255, 255, 0}, {255, 255, 0, 200}},
        {kSxCompositeHardLight, {255, 200, 200, 200}, {255, 127, 128, 255}, {255, 199, 201, 255}},
        {kSxCompositeOverlay, {255, 127, 128, 200}, {255, 200, 200, 200}, {255, 199, 201, 232}},
        {kSxCompositeLinearLight, {255, 128, 128, 0}, {255, 128, 0, 255}, {255, 159, 1, 0}},
        {kSxCompositeDarken, {255, 10, 200, 128}, {255, 100, 100, 100}, {255, 10, 100, 100}},
        // Vivid Light: burn by 2 Ct below 128, neutral at 128, dodge by 2 (Ct - 128) above.
        {kSxCompositeVividLight, {255, 200, 100, 100}, {255, 64, 128, 192}, {255, 145, 100, 200}},
        {kSxCompositeVividLight, {255, 100, 0, 255}, {255, 255, 0, 0}, {255, 255, 0, 0}},
        // Partial alphas: the blend is mixed with the top colour by the base's alpha, then put over.
        {kSxCompositeMultiply, {128, 200, 100, 50}, {255, 100, 200, 250}, {255, 88, 138, 149}},
        {kSxCompositeMultiply, {128, 200, 100, 50}, {128, 100, 200, 250}, {192, 125, 125, 116}},
        {kSxCompositeLinearLight, {200, 128, 90, 30}, {100, 128, 200, 250}, {222, 104, 97, 75}},
        {kSxCompositeSoftLight, {60, 128, 90, 30}, {200, 10, 200, 250}, {213, 29, 175, 193}},
        {kSxCompositeNormal, {255, 0, 0, 0}, {128, 200, 0, 0}, {255, 100, 0, 0}},
        {kSxCompositeNormal, {0, 0, 0, 0}, {128, 200, 0, 0}, {128, 200, 0, 0}},
        // Lighten: colours interpolated by the top's alpha, alpha by the over rule (opaque stays 255).
        {kSxCompositeLighten, {255, 10, 200, 128}, {65, 100, 100, 100}, {255, 32, 199, 128}},
        {kSxCompositeLighten, {0, 0, 0, 0}, {128, 100, 200, 50}, {128, 50, 100, 25}},
        // Modes outside 0..11 draw nothing.
        {12, {255, 1, 2, 3}, {255, 9, 9, 9}, {255, 1, 2, 3}},
        {-1, {255, 1, 2, 3}, {255, 9, 9, 9}, {255, 1, 2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (compositeOnePixel (c.mode, word (c.base), word (c.top))), text (word (c.expected)))
            << "mode " << c.mode;

    for (int mode = 0; mode < kSxCompositeModeCount; ++mode)
    {
        // A transparent top pixel leaves the picture as it was.
        const SxPackedColor base = word ({200, 30, 60, 90});
        EXPECT_EQ (compositeOnePixel (mode, base, word ({0, 250, 250, 250})), base) << "mode " << mode;
        // Over a transparent base the top comes through with its alpha; the single-precision
        // reciprocal of 41 turns a colour of 1 into 0.
        if (mode != kSxCompositeLighten)
        {
            EXPECT_EQ (text (compositeOnePixel (mode, 0, word ({41, 1, 1, 1}))), text (word ({41, 0, 0, 0})))
                << "mode " << mode;
        }
    }
}

TEST (BlendModes, LightenScalesTheTopByK)
{
    SxImageRgbaBytes destination (1, 1), top (1, 1);
    destination.pixels[0] = word ({200, 50, 60, 70});
    top.pixels[0] = word ({30, 250, 10, 80});
    blendLighten (destination, top, destination, 1.5f);
    EXPECT_EQ (text (destination.pixels[0]), text (word ({206, 88, 60, 75})));
}

TEST (BlendModes, OverlayStretchesATopOfAnotherSize)
{
    SxImageRgbaBytes base = blendRandomImage (4, 4, 3), destination (4, 4), top (2, 2);
    for (size_t i = 0; i < 4; ++i)
        top.pixels[i] = sxPackColor (60 * static_cast<int> (i), 200, 255 - 50 * static_cast<int> (i), 255);
    blendOverlay (base, top, destination);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            SxImageRgbaBytes one (1, 1), oneTop (1, 1);
            one.pixels[0] = base.getPixel (x, y);
            oneTop.pixels[0] = top.getPixel (x / 2, y / 2);
            blendOverlay (one, oneTop, one);
            EXPECT_EQ (destination.getPixel (x, y), one.pixels[0]) << x << ", " << y;
        }
}

TEST (BlendModes, AreaLimitsWhatIsWritten)
{
    const SxImageRgbaBytes base = blendRandomImage (6, 5, 11), top = blendRandomImage (6, 5, 12);
    using AreaBlend =
        void (*) (const SxImageRgbaBytes&, const SxImageRgbaBytes&, SxImageRgbaBytes&, const SxBounds*);
    const AreaBlend blends[] = {blendMultiply, blendOverlay, blendSoftLight};
    // Rows trunc (1.2) = 1 while at most 3.5, columns trunc (0.7) = 0 while at most 2.9.
    const SxBounds area (0.7f, 1.2f, 2.9f, 3.5f);
    for (auto blend : blends)
    {
        SxImageRgbaBytes whole (base), part (base);
        blend (whole, top, whole, nullptr);
        blend (part, top, part, &area);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
            {
                const bool inside = x <= 2 && y >= 1 && y <= 3;
                EXPECT_EQ (part.getPixel (x, y), (inside ? whole : base).getPixel (x, y)) << x << ", " << y;
            }
        EXPECT_FALSE (blendSamePixels (whole, base));
    }
}

// A top larger or smaller than the picture: nothing is written past the destination's pixels, and
// nothing outside the top's extent changes.
TEST (BlendModes, TopOfAnotherSizeStaysInsideTheDestination)
{
    const int width = 4, height = 3;
    const SxPackedColor guard = 0xdeadbeef;
    for (const int topSize : {8, 2})
    {
        const SxImageRgbaBytes top = blendRandomImage (topSize, topSize, 5);
        const SxImageRgbaBytes picture = blendRandomImage (width, height, 6);
        const SxBounds area (0.0f, 0.0f, static_cast<float> (topSize - 1), static_cast<float> (topSize - 1));
        for (int mode = 0; mode < kSxCompositeModeCount; ++mode)
        {
            std::vector<SxPackedColor> buffer (width * height + 64, guard);
            std::copy (picture.pixels, picture.pixels + picture.pixelCount(), buffer.begin());
            SxImageRgbaBytes destination;
            destination.pixels = buffer.data();
            destination.width = width;
            destination.height = height;
            for (const SxBounds* a : {&area, static_cast<const SxBounds*> (nullptr)})
                compositeLayerImage (mode, top, destination, a);
            for (size_t i = width * height; i < buffer.size(); ++i)
                ASSERT_EQ (buffer[i], guard) << "mode " << mode;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    if (x < topSize && y < topSize)
                        continue;
                    EXPECT_EQ (destination.getPixel (x, y), picture.getPixel (x, y)) << "mode " << mode;
                }
            destination.pixels = nullptr;
        }
    }
}

// Every mode gives the same bytes on one thread and on all of them, and a separate destination
// gets what an in-place call leaves in the base.
TEST (BlendModes, ThreadCountAndSeparateDestinationDoNotChangeTheBytes)
{
    const SxImageRgbaBytes picture = blendRandomImage (613, 401, 21), top = blendRandomImage (613, 401, 22);
    for (int mode = 0; mode < kSxCompositeModeCount; ++mode)
    {
        SxImageRgbaBytes single (picture), all (picture);
        sx::setParallelThreadLimit (1);
        compositeLayerImage (mode, top, single);
        sx::setParallelThreadLimit (0);
        compositeLayerImage (mode, top, all);
        EXPECT_TRUE (blendSamePixels (single, all)) << "mode " << mode;
        EXPECT_FALSE (blendSamePixels (single, picture)) << "mode " << mode;
    }

    using Blend = void (*) (const SxImageRgbaBytes&, const SxImageRgbaBytes&, SxImageRgbaBytes&);
    const Blend blends[] = {blendDarken, blendScreen, blendColorDodge, blendVividLight, blendLinearLight};
    for (auto blend : blends)
    {
        SxImageRgbaBytes inPlace (picture), separate (picture.width, picture.height);
        blend (inPlace, top, inPlace);
        blend (picture, top, separate);
        EXPECT_TRUE (blendSamePixels (inPlace, separate));
    }
}

TEST (BlendModes, EmptyImagesAndAreasWriteNothing)
{
    SxImageRgbaBytes picture = blendRandomImage (3, 3, 1);
    const SxImageRgbaBytes before (picture), top = blendRandomImage (3, 3, 2), empty;
    const SxBounds outside (5.0f, 5.0f, 9.0f, 9.0f), inverted (2.0f, 2.0f, 1.0f, 1.0f);
    blendMultiply (picture, top, picture, &outside);
    blendOverlay (picture, top, picture, &inverted);
    for (int mode = 0; mode < kSxCompositeModeCount; ++mode)
        compositeLayerImage (mode, empty, picture);
    EXPECT_TRUE (blendSamePixels (picture, before));

    SxImageRgbaBytes nothing;
    for (int mode = 0; mode < kSxCompositeModeCount; ++mode)
        compositeLayerImage (mode, top, nothing);
    EXPECT_EQ (nothing.pixels, nullptr);
}

// The bytes of every mode (and of Lighten with another k, and the stretched Overlay) over pictures
// with every kind of alpha pair, pinned as a digest of the per-pixel arithmetic, at each
// instruction-set level (Darken and Multiply have an AVX-512 build of sixteen lanes); the rows are
// 613 pixels, so each ends inside a group of eight and of sixteen.
TEST (BlendModes, EveryModeKeepsItsBytesAtEveryInstructionSetLevel)
{
    const SxImageRgbaBytes picture = blendRandomImage (613, 101, 31), top = blendRandomImage (613, 101, 32);
    const SxImageRgbaBytes smallTop = blendRandomImage (200, 50, 33);
    auto digest = [] (const SxImageRgbaBytes& image)
    {
        uint64_t h = 14695981039346656037ull;
        for (size_t i = 0; i < image.pixelCount(); ++i)
        {
            h = (h ^ image.pixels[i]) * 1099511628211ull;
            h ^= h >> 32;
        }
        return h;
    };
    const uint64_t expected[kSxCompositeModeCount + 2] = {
        0x2aeb995556029aa7ull,
        0x8333c16fee895a36ull,
        0xc46f057d3ec89f17ull,
        0x6487e64c4c9d8742ull,
        0x38978719f3434e42ull,
        0x361263dc7639448full,
        0xeb1267e791a47e53ull,
        0x3912d40c992d9185ull,
        0x56ae0ad8bf07d3cdull,
        0x348b8cd4eb2339f6ull,
        0xeb0eb71c8dd3a77bull,
        0x95abb42e04546e14ull,
        0x493485f50aa7ee33ull,
        0xc789bb17337a28a2ull,
    };
    for (auto level : {sx::SimdLevel::baseline, sx::SimdLevel::avx2, sx::SimdLevel::avx512})
    {
        sx::setSimdLevelLimit (level);
        std::vector<uint64_t> got;
        for (int mode = 0; mode < kSxCompositeModeCount; ++mode)
        {
            SxImageRgbaBytes out (picture);
            compositeLayerImage (mode, top, out);
            got.push_back (digest (out));
        }
        SxImageRgbaBytes lighter (picture.width, picture.height), stretched (picture);
        blendLighten (picture, top, lighter, 1.7f);
        blendOverlay (stretched, smallTop, stretched);
        got.push_back (digest (lighter));
        got.push_back (digest (stretched));
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ (got[i], expected[i]) << "case " << i << " level " << static_cast<int> (level);
        }
    }
    sx::setSimdLevelLimit (sx::SimdLevel::widest);
}
