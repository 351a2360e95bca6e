/*
 * Copies byte planes and settles what a kernel may read and how much it covers. A kernel takes the
 * CommonSize of its two planes, stops when that is empty, then builds a PlaneSource. That view
 * duplicates the pixels through parallelCopy only when source and target are the same object, so
 * the kernel reads unchanged pixels while it writes the target.
 */
#include "imaging/kernels/PlaneOps.h"

#include "imaging/PictureAllocationSeam.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ParallelPieces.h"

#include <algorithm>
#include <cstring>

namespace sx
{
void copyPlane8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height)
{
    if (width <= 0 || height <= 0 || src == dst)
        return;
    // Without padding between rows the plane is one contiguous block; otherwise only width bytes a
    // row are copied and the target's padding keeps its values.
    if (srcStride == width && dstStride == width)
    {
        parallelCopy (dst, src, static_cast<size_t> (width) * static_cast<size_t> (height),
                      static_cast<size_t> (width));
        return;
    }
    parallelRows (height, static_cast<size_t> (width),
                  [&] (int y0, int y1)
                  {
                      for (int y = y0; y < y1; ++y)
                          std::memcpy (dst + static_cast<size_t> (y) * static_cast<size_t> (dstStride),
                                       src + static_cast<size_t> (y) * static_cast<size_t> (srcStride),
                                       static_cast<size_t> (width));
                  });
}

PlaneSource::PlaneSource (const SxImageAlphaByte& source, const SxImageAlphaByte& target)
    : pixels (source.pixels), stride (source.width)
{
    if (&source == &target && source.pixelCount() > 0)
    {
        copy = sx::makePicturePixels<uint8_t> (source.pixelCount());
        parallelCopy (copy.get(), source.pixels, source.pixelCount(), static_cast<size_t> (source.width));
        pixels = copy.get();
    }
}

bool sameNonEmptySize (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    return a.pixels != nullptr && b.pixels != nullptr && a.width > 0 && a.height > 0 && a.width == b.width &&
           a.height == b.height;
}

CommonSize::CommonSize (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    // Both sizes stay 0, so isEmpty() holds for a plane without pixels whatever its stated width.
    if (a.pixels == nullptr || b.pixels == nullptr)
        return;
    // Negative sizes count as 0; planes of 5 x 4 and 3 x 6 share 3 x 4.
    width = std::max (0, std::min (a.width, b.width));
    height = std::max (0, std::min (a.height, b.height));
}
} // namespace sx
