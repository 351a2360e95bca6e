#pragma once
// Blend modes: a layer's image (the top) combined with the picture beneath it (the base) into a
// destination colour image, pixel by pixel.
//
// Every mode but Lighten runs one frame per pixel: the mode's blend value B (Cb, Ct) per colour
// channel; the mix by the base's alpha, C' = clamp (trunc (B * (1 - e) + Ct * e)) with
// e = 1 - Ab / 255 in single precision; then C' over the base by the top's alpha with the
// arithmetic of the Normal composite, sxOverPartial (a top alpha of 0 writes the base pixel
// unchanged). Lighten interpolates the destination towards max (Cb, trunc (Ct * k)) by the top's
// alpha.
//
// The destination may be the base image itself; the top is another image. Base, top and
// destination normally have one size. Areas (inclusive float edges, rows from trunc (top) while
// the row is at most bottom, likewise columns) are clipped to the base and the destination, so no
// call writes outside the destination; only pixels that the top covers are written (Overlay
// stretches a top of another size over the base instead, by nearest neighbour). An empty area or a
// base or destination of no pixels leaves the destination unchanged. Rows are split across
// threads; the bytes do not depend on the thread count.
#include "imaging/SxImageRgbaBytes.h"

#include <cstddef>

// The ten blend functions. Area-taking ones cover the whole base when the area is null.
void blendDarken (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination);
void blendMultiply (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                    const SxBounds* area = nullptr);
void blendColorBurn (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                     float unused);
// Destination pixel = its own colours moved towards max (Cb, trunc (Ct * k)) by at = At / 255, alpha
// = the over alpha At + round255 (Ad * (255 - At)); a top alpha of 0 leaves the pixel as it was.
void blendLighten (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                   float k);
void blendScreen (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination);
void blendColorDodge (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                      SxImageRgbaBytes& destination);
void blendOverlay (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                   const SxBounds* area = nullptr);
void blendSoftLight (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                     const SxBounds* area = nullptr);
void blendHardLight (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                     float unused);
// Color Burn of the doubled top channel below 128, Color Dodge of 2 * (Ct - 128) from 128 on.
void blendVividLight (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                      SxImageRgbaBytes& destination);
void blendLinearLight (const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                       SxImageRgbaBytes& destination);

// A layer's stored "compositeMode" (0..11, the chooser order): 0 Normal (straight-alpha over),
// 1 Darken, 2 Multiply, 3 Color Burn, 4 Lighten, 5 Screen, 6 Color Dodge, 7 Overlay, 8 Soft Light,
// 9 Hard Light, 10 Vivid Light, 11 Linear Light.
enum SxCompositeMode : int
{
    kSxCompositeNormal = 0,
    kSxCompositeDarken,
    kSxCompositeMultiply,
    kSxCompositeColorBurn,
    kSxCompositeLighten,
    kSxCompositeScreen,
    kSxCompositeColorDodge,
    kSxCompositeOverlay,
    kSxCompositeSoftLight,
    kSxCompositeHardLight,
    kSxCompositeVividLight,
    kSxCompositeLinearLight,
    kSxCompositeModeCount
};

// Composites a layer's image over the picture in destination (which serves as the base) in the
// given mode. The area (null = everything) is clipped to the top's and the destination's bounds
// and passed to Normal, Multiply, Overlay and Soft Light; the other modes cover the whole picture.
// A mode outside 0..11 leaves the destination unchanged.
void compositeLayerImage (int compositeMode, const SxImageRgbaBytes& top, SxImageRgbaBytes& destination,
                          const SxBounds* area = nullptr);

namespace sx
{
// The per-pixel frames behind the functions above, for callers that hold raw pixel rows.
enum class BlendMode
{
    darken,
    multiply,
    colorBurn,
    screen,
    colorDodge,
    overlay,
    softLight,
    hardLight,
    vividLight,
    linearLight
};

// Blend, mix and over on a block of `width` x `height` pixels. Row y of each block starts at
// pointer + y * stride (strides in pixels). destination may equal base (same pointer and stride);
// top must not overlap the destination. No clipping: every pointer must address the whole block.
void blendMixOverPixels (BlendMode mode, const SxPackedColor* base, size_t baseStride,
                         const SxPackedColor* top, size_t topStride, SxPackedColor* destination,
                         size_t destinationStride, int width, int height);

// Lighten on a block, as blendLighten; destination may equal base.
void lightenPixels (const SxPackedColor* base, size_t baseStride, const SxPackedColor* top, size_t topStride,
                    SxPackedColor* destination, size_t destinationStride, int width, int height, float k);
} // namespace sx
