/*
 * Transposes byte planes in 64 x 64 tiles, so that the reads and the widely spaced writes of one
 * tile stay within a small set of cache lines. The plane version cuts the height into bands of
 * tiles and hands each to the row version, which uses an 8 x 8 vector block where one fits and
 * single bytes at the edges. Bands write separate columns of dst, so they share no output byte.
 */
#include "imaging/kernels/TransposePlane.h"

#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/VectorOps.h"

#include <algorithm>
#include <cstddef>

namespace
{
using namespace sx::vec;

// Transposes the 8 x 8 block at src (row stride srcStride) into dst (row stride dstStride).
inline void transpose8x8 (const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride)
{
    // Three rounds of interleaving (bytes, pairs, then fours) bring the eight bytes of each source
    // column together.
    Bits128 r[8];
    for (size_t k = 0; k < 8; ++k)
        r[k] = load64 (src + k * srcStride);
    const Bits128 t0 = unpackLo8 (r[0], r[1]), t1 = unpackLo8 (r[2], r[3]);
    const Bits128 t2 = unpackLo8 (r[4], r[5]), t3 = unpackLo8 (r[6], r[7]);
    const Bits128 u0 = unpackLo16 (t0, t1), u1 = unpackHi16 (t0, t1);
    const Bits128 u2 = unpackLo16 (t2, t3), u3 = unpackHi16 (t2, t3);
    const Bits128 cols[4] = {unpackLo32 (u0, u2), unpackHi32 (u0, u2), unpackLo32 (u1, u3),
                             unpackHi32 (u1, u3)};
    for (size_t k = 0; k < 4; ++k)
    {
        // Each register holds two source columns: the low half becomes output row 2k, the high
        // half row 2k + 1.
        store64 (dst + 2 * k * dstStride, cols[k]);
        store64 (dst + (2 * k + 1) * dstStride, shiftBytesRight<8> (cols[k]));
    }
}
} // namespace

void transposeRows (const uint8_t* rows, int width, int height, int firstRow, int endRow, uint8_t* dst)
{
    if (width < 1 || height < 1 || firstRow < 0 || endRow > height || endRow <= firstRow)
        return;
    constexpr size_t kTile = 64;
    const size_t w = static_cast<size_t> (width), h = static_cast<size_t> (height);
    const size_t first = static_cast<size_t> (firstRow), yEnd = static_cast<size_t> (endRow);
    // Takes y in whole-plane numbering, although rows starts at firstRow.
    auto rowAt = [rows, w, first] (size_t y) { return rows + (y - first) * w; };
    for (size_t y0 = first; y0 < yEnd; y0 += kTile)
    {
        const size_t y1 = std::min (yEnd, y0 + kTile);
        for (size_t x0 = 0; x0 < w; x0 += kTile)
        {
            const size_t x1 = std::min (w, x0 + kTile);
            size_t y = y0;
            for (; y + 8 <= y1; y += 8)
            {
                size_t x = x0;
                for (; x + 8 <= x1; x += 8)
                    transpose8x8 (rowAt (y) + x, w, dst + x * h + y, h);
                // Columns left over when the tile width is not a multiple of 8, still for these
                // eight rows.
                for (; x < x1; ++x)
                    for (size_t k = y; k < y + 8; ++k)
                        dst[x * h + k] = rowAt (k)[x];
            }
            // The last one to seven rows of the tile, over its full width.
            for (; y < y1; ++y)
                for (size_t x = x0; x < x1; ++x)
                    dst[x * h + y] = rowAt (y)[x];
        }
    }
}

void transposePlane (const uint8_t* src, int width, int height, uint8_t* dst)
{
    if (width < 1 || height < 1)
        return;
    constexpr int kTile = 64;
    const size_t w = static_cast<size_t> (width);
    // Rounds the band count up: height 100 gives two bands, rows 0 to 63 and 64 to 99, the second
    // cut short by the min below.
    sx::parallelPieces (0, (height + kTile - 1) / kTile, 2,
                     [src, dst, w, width, height] (int t0, int t1)
                     {
                         const int y0 = t0 * kTile, y1 = std::min (height, t1 * kTile);
                         transposeRows (src + static_cast<size_t> (y0) * w, width, height, y0, y1, dst);
                     });
}
