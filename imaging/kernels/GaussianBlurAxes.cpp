/*
 * Blurs a colour image along rows, then columns, with a separate kernel for each axis. The row
 * pass fills the destination, and the column pass then works on the destination alone, gathering
 * each column into a buffer and scattering the result back. An empty kernel means that axis is not
 * blurred.
 */
#include "imaging/kernels/GaussianBlurAxes.h"

#include "imaging/kernels/GaussianBlurRgba.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<double> axisKernel (double radius)
{
    // Zero needs its own case: sampledGaussianKernel (0) returns five taps, which would blur. NaN
    // passes this test and gets an empty kernel there.
    if (!(radius != 0.0))
        return {};
    return sx::sampledGaussianKernel (radius);
}
} // namespace

void gaussianBlurRgbaPixels (const SxPackedColor* source, size_t sourceStride, SxPackedColor* destination,
                             size_t destinationStride, int width, int height, double radiusX, double radiusY)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return;
    const auto rowKernel = axisKernel (radiusX);
    const auto columnKernel = axisKernel (radiusY);
    const auto w = static_cast<size_t> (width);
    // Shared by both passes, so it must hold the longer of a row and a column.
    std::vector<SxPackedColor> line (std::max (w, static_cast<size_t> (height)));
    for (int y = 0; y < height; ++y)
    {
        const SxPackedColor* in = source + static_cast<size_t> (y) * sourceStride;
        SxPackedColor* out = destination + static_cast<size_t> (y) * destinationStride;
        // convolveRow still reads pixels to the left of those it has written, so an in-place blur
        // needs this copy.
        std::copy (in, in + w, line.begin());
        if (rowKernel.empty())
            std::copy (line.begin(), line.begin() + width, out);
        else
            convolveRow (rowKernel.data(), static_cast<int> (rowKernel.size()), line.data(), out, width);
    }
    if (columnKernel.empty())
        return;
    // The column pass starts from bytes already rounded by the row pass, so swapping the passes
    // could change the result.
    std::vector<SxPackedColor> blurred (static_cast<size_t> (height));
    for (int x = 0; x < width; ++x)
    {
        for (int y = 0; y < height; ++y)
            line[static_cast<size_t> (y)] = destination[static_cast<size_t> (y) * destinationStride + static_cast<size_t> (x)];
        convolveRow (columnKernel.data(), static_cast<int> (columnKernel.size()), line.data(), blurred.data(), height);
        for (int y = 0; y < height; ++y)
            destination[static_cast<size_t> (y) * destinationStride + static_cast<size_t> (x)] = blurred[static_cast<size_t> (y)];
    }
}

void gaussianBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, double radiusX,
                       double radiusY)
{
    // Only the source pointer is tested here; gaussianBlurRgbaPixels rejects a null destination
    // and empty sizes.
    if (destination.width != source.width || destination.height != source.height || source.pixels == nullptr)
        return;
    gaussianBlurRgbaPixels (source.pixels, static_cast<size_t> (source.width), destination.pixels,
                            static_cast<size_t> (destination.width), source.width, source.height, radiusX, radiusY);
}
