/*
 * Builds a 256-entry tone table and maps byte planes through it. The floating-point work,
 * including pow, is done once per possible byte value, so the cost per pixel is one lookup however
 * complex the curve is. The plane function checks sizes, builds the table and passes it to
 * applyTable8, which splits the rows into pieces and runs a scalar or AVX2 lookup on each row.
 * Both lookups give the same bytes.
 */
#include "imaging/kernels/ContrastCurve.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/PlaneOps.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorOps.h"

#include <cmath>

namespace sx
{
using namespace sx::vec;

std::array<uint8_t, 256> contrastCurveTable (float brightness, float contrast)
{
    // A contrast of 1 would divide by zero in the exponent below, and -1 would make the exponent
    // 0, which flattens each half of the curve to one value.
    float c = contrast;
    if (c >= 1.0f)
        c = 0.99f;
    else if (c <= -1.0f)
        c = -0.99f;
    // Contrast 0.5 gives the exponent 2, and -0.5 gives 0.5.
    const double g = c > 0.0f ? static_cast<double> (1.0f / (1.0f - c)) : static_cast<double> (c + 1.0f);

    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
    {
        int b = v;
        // Brightness -0.5 takes 200 to 100; brightness 0.5 covers half the distance to white, so
        // 100 becomes trunc (177.5) = 177.
        if (brightness < 0.0f)
            b = truncToInt (static_cast<float> (v) * (1.0f + brightness));
        else if (brightness > 0.0f)
            b = truncToInt ((1.0f - static_cast<float> (v) / 255.0f) * brightness * 255.0f +
                            static_cast<float> (v));
        // Beyond 255 the base of the upper pow would be negative, which gives NaN for a fractional
        // exponent.
        b = clampInt (b, 0, 255);

        int out = b;
        if (c != 0.0f)
        {
            // The upper half is the lower one mirrored about the middle. With exponent 2, 64 falls
            // to 32 and 192 rises to 223.
            if (b < 128)
            {
                const double x = static_cast<double> (static_cast<float> (b) / 255.0f);
                out = truncToInt (0.5 * std::pow (2.0 * x, g) * 255.0);
            }
            else
                out = truncToInt ((1.0 - 0.5 * std::pow (2.0 * (1.0 - b / 255.0), g)) * 255.0);
        }
        table[static_cast<size_t> (v)] = clampToByte (out);
    }
    return table;
}

namespace
{
void applyTableScalar (const uint8_t* s, uint8_t* d, int n, const uint8_t* table)
{
    for (int x = 0; x < n; ++x)
        d[x] = table[s[x]];
}

// 32 lookups at a time: the low nibble indexes each of the 16 rows of 16 entries at once, then the
// four bits of the high nibble pick the row in a tree of blends (bit b of the nibble is moved to
// bit 7 of its byte, which the blend reads).
SX_AVX2_BEGIN
void applyTableAvx2 (const uint8_t* s, uint8_t* d, int n, const uint8_t* table)
{
    // The byte shuffle looks up within each 128-bit half separately, so both halves need a copy of
    // each table row.
    Bits256 rows[16];
    for (int k = 0; k < 16; ++k)
        rows[k] = bothHalves (load128 (table + 16 * k));
    const Bits256 nibble = splat8x32 (0x0F);
    int x = 0;
    for (; x + 32 <= n; x += 32)
    {
        const Bits256 v = load256 (s + x);
        const Bits256 lo = andBits (v, nibble);
        // The shifts work on 16-bit units, so bits spill from the low byte into the high one, but
        // they land below bit 7, which the blend ignores.
        const Bits256 bit4 = shiftLeft16<3> (v), bit5 = shiftLeft16<2> (v), bit6 = shiftLeft16<1> (v);
        Bits256 level[8];
        for (int j = 0; j < 8; ++j)
            level[j] = selectBytes (shuffleBytes (rows[2 * j], lo), shuffleBytes (rows[2 * j + 1], lo), bit4);
        // Halving in place works because entry j is written after entries 2j and 2j + 1 are read,
        // and later steps read only higher entries.
        for (int j = 0; j < 4; ++j)
            level[j] = selectBytes (level[2 * j], level[2 * j + 1], bit5);
        for (int j = 0; j < 2; ++j)
            level[j] = selectBytes (level[2 * j], level[2 * j + 1], bit6);
        // Bit 7 of v needs no shift. For v = 0xA7 the high nibble 1010 leads to row 10 and the low
        // nibble to its entry 7, which is table[167].
        store256 (d + x, selectBytes (level[0], level[1], v));
    }
    // The scalar loop finishes the last 0 to 31 bytes, so nothing is read or written past the
    // row's width.
    applyTableScalar (s + x, d + x, n - x, table);
}
SX_AVX2_END
} // namespace

void applyTable8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height,
                  const std::array<uint8_t, 256>& table)
{
    if (width <= 0 || height <= 0)
        return;
    const auto apply = useAvx2() ? applyTableAvx2 : applyTableScalar;
    parallelPieces (0, height, 64,
                    [&] (int ya, int yb)
                    {
                        for (int y = ya; y < yb; ++y)
                            apply (src + static_cast<size_t> (y) * static_cast<size_t> (srcStride),
                                   dst + static_cast<size_t> (y) * static_cast<size_t> (dstStride), width,
                                   table.data());
                    });
}
} // namespace sx

void contrastCurvePlane (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float brightness,
                         float contrast)
{
    if (!sx::sameNonEmptySize (source, destination))
        return;
    // Pixels are independent, so one pass through the table in any order is the same result, in
    // place as well.
    sx::applyTable8 (source.pixels, source.width, destination.pixels, destination.width, source.width,
                     source.height, sx::contrastCurveTable (brightness, contrast));
}
