/*
 * Computes Sobel gradient magnitudes and a two-level threshold on 8-bit planes. sobelEdgesPlane
 * checks the sizes, copies the source if it is also the target, and hands over to sobelEdges,
 * which splits the rows into pieces and blanks the outer ones. sobelRow does the inner rows,
 * sixteen pixels at a time through sobel8 and the remainder through sobelAt; the two must keep the
 * same formula, or results would depend on the column. thresholdPlane stands apart and works
 * through a lookup table.
 */
#include "imaging/kernels/EdgeDetection.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ContrastCurve.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/VectorOps.h"

#include <array>
#include <cstring>

namespace
{
using namespace sx::vec;

// Needs columns x - 1 and x + 1 in all three rows. With columns of 10, 15 and 20 in every row, gx
// = 80 - 40 = 40 and gy = 0, giving 40.
inline int sobelAt (const uint8_t* above, const uint8_t* row, const uint8_t* below, int x)
{
    const int gx =
        (above[x + 1] + 2 * row[x + 1] + below[x + 1]) - (above[x - 1] + 2 * row[x - 1] + below[x - 1]);
    const int gy =
        (below[x - 1] + 2 * below[x] + below[x + 1]) - (above[x - 1] + 2 * above[x] + above[x + 1]);
    const int m = (gx < 0 ? -gx : gx) + (gy < 0 ? -gy : gy);
    return m < 255 ? m : 255;
}

inline Bits128 abs16 (Bits128 v)
{
    // sign is 0 or -1; for -5 the XOR gives 4 and subtracting -1 gives 5.
    const Bits128 sign = shiftRightSigned16<15> (v);
    return sub16 (xorBits (v, sign), sign);
}

// Eight magnitudes from 16-bit rows of the three lines at x - 1, x and x + 1.
inline Bits128 sobel8 (Bits128 aL, Bits128 a, Bits128 aR, Bits128 rL, Bits128 rR, Bits128 bL, Bits128 b,
                       Bits128 bR)
{
    // Each weighted side is at most 4 * 255 = 1020, so the differences fit signed 16 bits.
    const Bits128 gx = sub16 (add16 (add16 (aR, bR), add16 (rR, rR)), add16 (add16 (aL, bL), add16 (rL, rL)));
    const Bits128 gy = sub16 (add16 (add16 (bL, bR), add16 (b, b)), add16 (add16 (aL, aR), add16 (a, a)));
    return add16 (abs16 (gx), abs16 (gy)); // at most 2040; the pack saturates at 255
}

void sobelRow (const uint8_t* above, const uint8_t* row, const uint8_t* below, uint8_t* out, int width)
{
    out[0] = 0;
    out[width - 1] = 0;
    const Bits128 zero = zero128();
    const auto load = [] (const uint8_t* p) { return load128 (p); };
    int x = 1;
    // The right-hand load reads up to index x + 16, which must stay inside the row. Width 18
    // allows one block at x = 1, reading index 17 and writing columns 1 to 16.
    for (; x + 16 < width; x += 16)
    {
        const Bits128 aL = load (above + x - 1), a = load (above + x), aR = load (above + x + 1);
        const Bits128 rL = load (row + x - 1), rR = load (row + x + 1);
        const Bits128 bL = load (below + x - 1), b = load (below + x), bR = load (below + x + 1);
        const auto lo = [&] (Bits128 v) { return unpackLo8 (v, zero); };
        const auto hi = [&] (Bits128 v) { return unpackHi8 (v, zero); };
        const Bits128 mLo = sobel8 (lo (aL), lo (a), lo (aR), lo (rL), lo (rR), lo (bL), lo (b), lo (bR));
        const Bits128 mHi = sobel8 (hi (aL), hi (a), hi (aR), hi (rL), hi (rR), hi (bL), hi (b), hi (bR));
        store128 (out + x, pack16ToU8 (mLo, mHi));
    }
    for (; x < width - 1; ++x)
        out[x] = static_cast<uint8_t> (sobelAt (above, row, below, x));
}
} // namespace

void sobelEdges (const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int width,
                 int height)
{
    if (width < 1 || height < 1)
        return;
    sx::parallelPieces (0, height, 32,
                     [=] (int y0, int y1)
                     {
                         for (int y = y0; y < y1; ++y)
                         {
                             uint8_t* out = dst + y * dstStride;
                             // The first and last rows lack a neighbour above or below, and
                             // sobelRow needs at least three columns.
                             if (y == 0 || y == height - 1 || width < 3)
                             {
                                 std::memset (out, 0, static_cast<size_t> (width));
                                 continue;
                             }
                             const uint8_t* row = src + y * srcStride;
                             sobelRow (row - srcStride, row, row + srcStride, out, width);
                         }
                     });
}

void sobelEdgesPlane (const SxImageAlphaByte& source, SxImageAlphaByte& target)
{
    if (source.width < 1 || source.height < 1 || target.width != source.width ||
        target.height != source.height)
        return;
    // Without the copy, a row would read the already overwritten results of the row above it.
    if (&source == &target)
    {
        const SxImageAlphaByte copy (source);
        sobelEdges (copy.pixels, copy.width, target.pixels, target.width, target.width, target.height);
        return;
    }
    sobelEdges (source.pixels, source.width, target.pixels, target.width, target.width, target.height);
}

void thresholdPlane (SxImageAlphaByte& image, int32_t low, int32_t high, uint8_t value)
{
    std::array<uint8_t, 256> table;
    // Comparing as int lets low and high lie outside 0..255; when low >= high, every byte becomes
    // value ^ 255.
    for (int p = 0; p < 256; ++p)
        table[static_cast<size_t> (p)] = low <= p && p < high ? value : static_cast<uint8_t> (value ^ 255);
    sx::applyTable8 (image.pixels, image.width, image.pixels, image.width, image.width, image.height, table);
}
