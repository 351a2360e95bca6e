#pragma once
// Separable Gaussian blur of colour images and the unsharp mask built on it. The four bytes of a
// pixel (alpha, red, green, blue) are filtered alike as independent 8-bit channels; colours are
// not weighted by alpha.
//
// The blur for a sigma s: below 10, one pass of a sampled Gaussian kernel (deviation |s| + 1, at
// most 45 taps) over every row and then every column; from 10 on, three box passes per row and
// column (box size d = trunc (s * 3 * sqrt (2 pi) * 0.25 + 0.5), the square root rounded to
// single; odd d: three centred passes of d; even d: d aligned -1, d aligned 1, then d + 1 centred).
// Both filters renormalise at the ends of a line, so a uniform image stays as it is.
#include "imaging/SxImageRgbaBytes.h"

#include <cstddef>
#include <vector>

// Sharpens source into destination: every byte becomes clamp (trunc (S + (S - G) * amount)) in
// double precision, G the blurred byte. The size is the source's; a destination of another size,
// or a source without pixels, leaves the destination unchanged. Destination and source may be one
// image (it then works from a copy). Amount 0 copies the source; amount -1 gives the plain blur. A
// negative sigma acts as its magnitude and a NaN sigma as no blur.
void unsharpMaskRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, double sigma,
                      double amount);

// One pass of a kernel of `kernelLength` doubles (centre at kernelLength / 2) over `pixelCount`
// 4-byte pixels. Each output byte is the weighted sum of the source bytes the taps reach, plus 0.5,
// truncated; where taps fall outside the row the sum is divided by the weights that fall inside.
// Results are limited to 0..255. source and destination must not overlap. A count or kernel length
// of 0 or less writes nothing.
void convolveRow (const double* kernel, int kernelLength, const SxPackedColor* source,
                  SxPackedColor* destination, int pixelCount);

// One box pass of `size` pixels over `pixelCount` 4-byte pixels: each output byte is the rounded
// mean (sum + n / 2) / n of the n source bytes of its window clipped to the row. Odd sizes are
// centred; an even size needs alignment -1 (window o - size/2 + 1 .. o + size/2) or 1 (o - size/2 ..
// o + size/2 - 1) and writes nothing with any other alignment, as does a size below 1 or a count of
// 0 or less. source and destination must not overlap.
void boxBlurRow (int size, int alignment, const SxPackedColor* source, SxPackedColor* destination,
                 int pixelCount);

namespace sx
{
// The blur used by the unsharp mask for a sigma: the sampled kernel, or (kernel empty) the box size.
struct UnsharpBlur
{
    std::vector<double> kernel;
    int boxSize = 1;
};
UnsharpBlur unsharpBlurFor (double sigma);

// The sampled Gaussian kernel for |sigma| < 10, normalised to sum 1.
std::vector<double> sampledGaussianKernel (double sigma);

// The box size for |sigma| >= 10 (held to at most 2^30: every larger box averages whole lines).
int unsharpBoxSize (double sigma);

// The unsharp mask on raw pixels: `width` x `height` pixels, rows `stride` pixels apart. source and
// destination must not overlap. The work runs in tiles of columns (and bands of rows) across
// threads, with the row pass's results kept per tile instead of written to the destination where
// the kernel is used; the bytes are those of the plain rows-then-columns order for any thread count.
void unsharpMaskRgbaPixels (const SxPackedColor* source, size_t sourceStride, SxPackedColor* destination,
                            size_t destinationStride, int width, int height, double sigma, double amount);
} // namespace sx
