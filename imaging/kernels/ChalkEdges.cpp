#include "imaging/kernels/ChalkEdges.h"

#include "imaging/Resampling.h"
#include "imaging/ResamplingModes.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ClampTrunc.h"
#include "imaging/kernels/ContrastCurve.h"
#include "imaging/kernels/EdgeDetection.h"
#include "imaging/kernels/GaussianBlurPlane.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/MedianFilter.h"
#include "imaging/kernels/PlaneOps.h"
#include "imaging/kernels/PlaneBlurs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace
{
// The edge gain as a table: v becomes clamp(trunc(v * g)) with g = 5 * gain, single precision.
std::array<uint8_t, 256> edgeGainTable (float gain)
{
    const float g = 5.0f * gain;
    std::array<uint8_t, 256> table{};
    for (int v = 1; v < 256; ++v)
        table[static_cast<size_t> (v)] =
            static_cast<uint8_t> (sx::clampTruncToByte (static_cast<float> (v) * g));
    return table;
}

void applyToPlane (SxImageAlphaByte& image, const std::array<uint8_t, 256>& table)
{
    sx::applyTable8 (image.pixels, image.width, image.pixels, image.width, image.width, image.height, table);
}

bool isEmpty (const SxImageAlphaByte& image)
{
    return image.width < 1 || image.height < 1 || image.pixels == nullptr;
}
} // namespace

bool chalkEdgeWorkingSize (int width, int height, float size, int& workWidth, int& workHeight)
{
    if (width < 1 || height < 1 || !(size >= 1.0f))
        return false;
    const int64_t s = static_cast<int64_t> (sx::truncToInt (size)) - 1;
    const int64_t w1 = width - 1, h1 = height - 1;
    int64_t extent = width;
    if (w1 != 0 && h1 != 0)
        extent = (h1 * s / w1 > s ? w1 * s / h1 : s) + 1;
    const float f = static_cast<float> (extent) / static_cast<float> (width);
    const float ww = static_cast<float> (width) * f, wh = static_cast<float> (height) * f;
    if (!(ww >= 1.0f && wh >= 1.0f && ww < 2147483648.0f && wh < 2147483648.0f))
        return false;
    workWidth = static_cast<int> (ww);
    workHeight = static_cast<int> (wh);
    return true;
}

void buildChalkEdges (SxImageAlphaByte& source, SxImageAlphaByte& target, float gain, float strength,
                      float darkMask, float scale)
{
    if (isEmpty (source) || target.width != source.width || target.height != source.height)
        return;
    if (&source == &target)
    {
        // One image for both: the scratch role goes to a copy, so the image receives the outline.
        SxImageAlphaByte scratch (source);
        buildChalkEdges (scratch, target, gain, strength, darkMask, scale);
        return;
    }

    std::unique_ptr<SxImageAlphaByte> mask;
    if (darkMask > 0.0f)
    {
        mask = std::make_unique<SxImageAlphaByte> (source);
        thresholdPlane (*mask, 0, sx::truncToInt (27.0f * darkMask), 255);
        gaussianBlurPlane (*mask, static_cast<double> (1.75f * scale));
    }

    medianFilterPlane (source, target, std::max (0, sx::truncToInt ((strength * 9.0f + 3.0f) * scale)));
    // The filtered image goes to the source by trading the two planes' pixels (same size, rows
    // back to back) instead of copying it; the Sobel pass then writes all of the target.
    std::swap (source.pixels, target.pixels);
    sobelEdgesPlane (source, target);
    // Gain, then the contrast curve: both map each byte on its own, so one composed table does both.
    // It maps the edges into the blur's input, which needs a plane of its own anyway.
    std::array<uint8_t, 256> gainThenCurve = edgeGainTable (gain);
    const auto curve = sx::contrastCurveTable (0.0f, std::min (gain * 0.1f + 0.85f, 1.0f));
    for (auto& v : gainThenCurve)
        v = curve[v];
    {
        SxImageAlphaByte edges (target.width, target.height, sxUncleared);
        sx::applyTable8 (target.pixels, target.width, edges.pixels, edges.width, target.width, target.height,
                         gainThenCurve);
        blurPlaneSmooth (edges, target, 1.75f * scale);
    }

    if (mask != nullptr)
    {
        const uint8_t* const m = mask->pixels;
        uint8_t* const t = target.pixels;
        const size_t count = target.pixelCount();
        for (size_t i = 0; i < count; ++i)
            t[i] = static_cast<uint8_t> (t[i] + (m[i] * (255 - t[i])) / 255);
    }
}

void buildFunItemEdges (const SxImageAlphaByte& source, SxImageAlphaByte& target, float gain, float size)
{
    int ww = 0, wh = 0;
    if (isEmpty (source) || isEmpty (target) ||
        !chalkEdgeWorkingSize (source.width, source.height, size, ww, wh))
        return;
    // The source is read whole here, before the target is written: they may be one image. A target
    // of the working size that is not the source holds the first working plane itself.
    std::optional<SxImageAlphaByte> own;
    SxImageAlphaByte& a =
        &source != &target && target.width == ww && target.height == wh ? target : own.emplace (ww, wh);
    SxBounds from = imageBounds (source), to = imageBounds (a);
    drawGrayImageRegion (source, a, from, to, SxResampling::bySize);
    SxImageAlphaByte b (a);
    sobelEdgesPlane (a, b);
    applyToPlane (b, edgeGainTable (gain));
    sx::copyPlane8 (b.pixels, b.width, a.pixels, a.width, a.width, a.height);
    blurPlane (a, b, static_cast<float> (std::max (ww, wh)) / (size * 0.93f) * 1.5f);
    own.reset();
    SxBounds edgeArea = imageBounds (b), targetArea = imageBounds (target);
    drawGrayImageRegion (b, target, edgeArea, targetArea, SxResampling::bilinear);
}

void buildFunItemEdgesOfPart (SxImageAlphaByte& image, float gain, int wholeSide)
{
    if (isEmpty (image) || wholeSide < 1)
        return;
    // buildFunItemEdges's steps at a working size equal to the whole's (its resizes copy), each
    // reaching only a few pixels, with the whole's blur radius.
    const SxImageAlphaByte a (image);
    SxImageAlphaByte b (a);
    sobelEdgesPlane (a, b);
    applyToPlane (b, edgeGainTable (gain));
    const float size = static_cast<float> (wholeSide);
    blurPlane (b, image, static_cast<float> (wholeSide) / (size * 0.93f) * 1.5f);
}

void buildImageItemEdges (SxImageAlphaByte& image, float gain, float strength, float size)
{
    int ww = 0, wh = 0;
    if (isEmpty (image) || !chalkEdgeWorkingSize (image.width, image.height, size, ww, wh))
        return;

    // Both working planes are written whole (the resize, then the outline) before they are read.
    auto a = std::make_unique<SxImageAlphaByte> (ww, wh, sxUncleared);
    SxBounds from = imageBounds (image), to = imageBounds (*a);
    drawGrayImageRegion (image, *a, from, to, SxResampling::bySize);
    SxImageAlphaByte b (ww, wh, sxUncleared);
    const float scale =
        static_cast<float> (std::max (ww, wh)) / (static_cast<float> (sx::truncToInt (size)) * 0.93f);
    buildChalkEdges (*a, b, gain, 1.0f - 0.85f * strength, 0.0f, scale);
    a.reset();
    SxBounds edgeArea = imageBounds (b), imageArea = imageBounds (image);
    drawGrayImageRegion (b, image, edgeArea, imageArea, SxResampling::bySize);
}
