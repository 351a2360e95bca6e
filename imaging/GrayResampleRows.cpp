#include "imaging/GrayResampleRows.h"

#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/GraySampler.h"
#include "imaging/kernels/VectorOps.h"

#include <algorithm>
#include <array>

namespace sx
{
using namespace sx::vec;

namespace
{
constexpr int kBlock = 8;       // columns per block: two halves of four
constexpr int kWindow = 16;     // source bytes one half can reach
constexpr uint8_t kZero = 0x80; // a shuffle index that gives 0

// Whether the taps of columns [first, first + 4) lie in the 16 bytes from `base` (and those 16
// bytes inside the row).
template <typename TapsOf> bool fitsWindow (int first, int base, int sourceWidth, TapsOf tapsOf)
{
    if (base < 0 || base + kWindow > sourceWidth)
        return false;
    for (int i = first; i < first + 4; ++i)
        for (int t : tapsOf (i))
            if (t < base || t >= base + kWindow)
                return false;
    return true;
}

// Sets up `blocks` for `columns` columns: a block's halves start at the first tap of their first
// column; a block whose halves all fit their windows is marked for the vector path and fill
// (block, half, column, index in half) is called for each of its columns.
template <typename Block, typename TapsOf, typename Fill>
void layOutBlocks (std::vector<Block>& blocks, int columns, int sourceWidth, TapsOf tapsOf, Fill fill)
{
    blocks.assign (static_cast<size_t> (columns / kBlock), Block());
    for (size_t bi = 0; bi < blocks.size(); ++bi)
    {
        Block& b = blocks[bi];
        b.vector = true;
        for (int half = 0; half < 2 && b.vector; ++half)
        {
            const int first = static_cast<int> (bi) * kBlock + 4 * half;
            b.base[half] = tapsOf (first)[0];
            b.vector = fitsWindow (first, b.base[half], sourceWidth, tapsOf);
        }
        for (int half = 0; half < 2 && b.vector; ++half)
            for (int j = 0; j < 4; ++j)
                fill (b, half, static_cast<int> (bi) * kBlock + 4 * half + j, j);
    }
}
} // namespace

void BilinearColumns::add (int a, int b, int weight)
{
    x0.push_back (a);
    x1.push_back (b);
    w.push_back (weight);
}

void BilinearColumns::prepare (int sourceWidth)
{
    layOutBlocks (
        blocks, size(), sourceWidth,
        [&] (int i) {
            return std::array<int, 2>{x0[static_cast<size_t> (i)], x1[static_cast<size_t> (i)]};
        },
        [&] (Block& b, int half, int column, int j)
        {
            const size_t i = static_cast<size_t> (column);
            uint8_t* s = b.shuffle + 16 * half + 4 * j;
            s[0] = static_cast<uint8_t> (x0[i] - b.base[half]);
            s[1] = kZero;
            s[2] = static_cast<uint8_t> (x1[i] - b.base[half]);
            s[3] = kZero;
            b.weight[8 * half + 2 * j] = static_cast<int16_t> (256 - w[i]);
            b.weight[8 * half + 2 * j + 1] = static_cast<int16_t> (w[i]);
        });
    prepareWide (sourceWidth);
}

void BilinearColumns::prepareWide (int sourceWidth)
{
    constexpr int kWide = 16;
    wideBlocks.assign (static_cast<size_t> (size() / kWide), WideBlock());
    wideVectorColumns = 0;
    for (size_t bi = 0; bi < wideBlocks.size(); ++bi)
    {
        WideBlock& b = wideBlocks[bi];
        const size_t first = bi * kWide;
        b.base = x0[first];
        b.vector = b.base >= 0 && b.base + 2 * kWindow + 1 <= sourceWidth;
        for (size_t j = 0; j < kWide && b.vector; ++j)
        {
            const int lo = b.base + kWindow * static_cast<int> (j / 8);
            const int t0 = x0[first + j] - lo, t1 = x1[first + j] - (lo + 1);
            b.vector = t0 >= 0 && t0 < kWindow && t1 >= 0 && t1 < kWindow;
            b.shuffle[0][2 * j] = static_cast<uint8_t> (t0);
            b.shuffle[1][2 * j] = static_cast<uint8_t> (t1);
            b.shuffle[0][2 * j + 1] = b.shuffle[1][2 * j + 1] = kZero;
            b.weight[0][j] = static_cast<int16_t> (256 - w[first + j]);
            b.weight[1][j] = static_cast<int16_t> (w[first + j]);
        }
        b.pairs = b.vector;
        for (size_t j = 0; j < kWide && b.pairs; ++j)
            b.pairs =
                x0[first + j] == b.base + 2 * static_cast<int> (j) && x1[first + j] == x0[first + j] + 1;
        wideVectorColumns += b.vector ? kWide : 0;
    }
}

bool BilinearColumns::fusesRows() const
{
    // Most columns in vector blocks; the rest go one at a time.
    return useAvx2() && size() > 0 && wideVectorColumns * 4 >= size() * 3;
}

void BilinearColumns::filterBlendColumns (const uint8_t* a, const uint8_t* b, int wy, uint8_t* out, int first,
                                          int end) const
{
    for (int i = first; i < end; ++i)
    {
        const size_t c = static_cast<size_t> (i);
        const int ha = (a[x0[c]] * (256 - w[c]) + a[x1[c]] * w[c] + 127) >> 8;
        const int hb = (b[x0[c]] * (256 - w[c]) + b[x1[c]] * w[c] + 127) >> 8;
        out[i] = static_cast<uint8_t> ((ha * (256 - wy) + hb * wy + 127) >> 8);
    }
}

void BilinearColumns::filterBlend (const uint8_t* a, const uint8_t* b, int wy, uint8_t* out) const
{
    if (useAvx2())
        filterBlendAvx2 (a, b, wy, out);
    else
        filterBlendColumns (a, b, wy, out, 0, size());
}

void BilinearColumns::filterColumns (const uint8_t* in, uint16_t* out, int first, int end) const
{
    for (int i = first; i < end; ++i)
    {
        const size_t c = static_cast<size_t> (i);
        out[i] = static_cast<uint16_t> ((in[x0[c]] * (256 - w[c]) + in[x1[c]] * w[c] + 127) >> 8);
    }
}

void BilinearColumns::filter (const uint8_t* in, uint16_t* out) const
{
    if (useAvx2())
        filterAvx2 (in, out);
    else
        filterColumns (in, out, 0, size());
}

void BicubicColumns::add (const int t[4], const float wt[4])
{
    taps.insert (taps.end(), t, t + 4);
    weights.insert (weights.end(), wt, wt + 4);
}

void BicubicColumns::prepare (int sourceWidth)
{
    layOutBlocks (
        blocks, size(), sourceWidth,
        [&] (int i)
        {
            const int* t = &taps[static_cast<size_t> (i) * 4];
            return std::array<int, 4>{t[0], t[1], t[2], t[3]};
        },
        [&] (Block& b, int half, int column, int j)
        {
            for (int k = 0; k < 4; ++k)
            {
                const size_t at = static_cast<size_t> (column) * 4 + static_cast<size_t> (k);
                uint8_t* s = b.shuffle[k] + 16 * half + 4 * j;
                s[0] = static_cast<uint8_t> (taps[at] - b.base[half]);
                s[1] = s[2] = s[3] = kZero;
                b.weight[k][4 * half + j] = weights[at];
            }
        });
}

void BicubicColumns::filterColumns (const uint8_t* in, float* out, int first, int end) const
{
    for (int i = first; i < end; ++i)
    {
        const int* t = &taps[static_cast<size_t> (i) * 4];
        out[i] = cubicSum (in[t[0]], in[t[1]], in[t[2]], in[t[3]], &weights[static_cast<size_t> (i) * 4]);
    }
}

void BicubicColumns::filter (const uint8_t* in, float* out) const
{
    if (useAvx2())
        filterAvx2 (in, out);
    else
        filterColumns (in, out, 0, size());
}

SX_AVX2_BEGIN
namespace
{
// The 16 bytes from each half's base, in the two halves of a register.
inline Bits256 windows (const uint8_t* in, const int base[2])
{
    return withHighHalf (fromLowHalf (load128 (in + base[0])), load128 (in + base[1]));
}
} // namespace

void BilinearColumns::filterAvx2 (const uint8_t* in, uint16_t* out) const
{
    const Bits256 bias = splat32x8 (127);
    int i = 0;
    for (const Block& b : blocks)
    {
        if (b.vector)
        {
            const Bits256 pairs = shuffleBytes (windows (in, b.base), loadAligned256 (b.shuffle));
            Bits256 v = madd16 (pairs, loadAligned256 (b.weight));
            v = shiftRight32<8> (add32 (v, bias));
            const Bits256 words = permute64<0x08> (pack32ToU16 (v, v));
            store128 (out + i, lowHalf (words));
        }
        else
            filterColumns (in, out, i, i + kBlock);
        i += kBlock;
    }
    filterColumns (in, out, i, size());
}

// One source row through a wide block's columns: 16 words (a * (256 - w) + a1 * w + 127) >> 8.
// The sums stay below 65536, so 16-bit lanes hold them exactly.
inline Bits256 filterWide (const uint8_t* in, const Bits256 shuffle[2], const Bits256 weight[2], Bits256 bias)
{
    const Bits256 t0 = shuffleBytes (load256 (in), shuffle[0]);
    const Bits256 t1 = shuffleBytes (load256 (in + 1), shuffle[1]);
    return shiftRight16<8> (add16 (add16 (mulLow16 (t0, weight[0]), mulLow16 (t1, weight[1])), bias));
}

// The same for a block of pairs: the even bytes of the 32 from `in` are the columns' taps 0, the
// odd ones their taps 1, each in the low byte of a 16-bit lane.
inline Bits256 filterPairs (const uint8_t* in, const Bits256 weight[2], Bits256 bias)
{
    const Bits256 bytes = load256 (in);
    const Bits256 t0 = andBits (bytes, splat16x16 (0xff)), t1 = shiftRight16<8> (bytes);
    return shiftRight16<8> (add16 (add16 (mulLow16 (t0, weight[0]), mulLow16 (t1, weight[1])), bias));
}

void BilinearColumns::filterBlendAvx2 (const uint8_t* a, const uint8_t* b, int wy, uint8_t* out) const
{
    const Bits256 bias = splat16x16 (127);
    const Bits256 wa = splat16x16 (static_cast<short> (256 - wy)), wb = splat16x16 (static_cast<short> (wy));
    // The rows below b as addresses only: past the plane's last row nothing is read from them, and
    // a prefetch does not fault.
    const auto ahead = static_cast<uintptr_t> (b - a);
    const uintptr_t below = reinterpret_cast<uintptr_t> (b) + ahead;
    int i = 0;
    for (const WideBlock& blk : wideBlocks)
    {
        if (blk.vector)
        {
            const Bits256 weight[2] = {loadAligned256 (blk.weight[0]), loadAligned256 (blk.weight[1])};
            // The next destination row reads the two source rows below b: they are asked for now,
            // while this row's arithmetic runs.
            const auto column = static_cast<uintptr_t> (blk.base);
            prefetch (reinterpret_cast<const void*> (below + column));
            prefetch (reinterpret_cast<const void*> (below + ahead + column));
            Bits256 ha, hb;
            if (blk.pairs)
            {
                ha = filterPairs (a + blk.base, weight, bias);
                hb = filterPairs (b + blk.base, weight, bias);
            }
            else
            {
                const Bits256 shuffle[2] = {loadAligned256 (blk.shuffle[0]), loadAligned256 (blk.shuffle[1])};
                ha = filterWide (a + blk.base, shuffle, weight, bias);
                hb = filterWide (b + blk.base, shuffle, weight, bias);
            }
            const Bits256 v = shiftRight16<8> (add16 (add16 (mulLow16 (ha, wa), mulLow16 (hb, wb)), bias));
            const Bits256 bytes = permute64<0x08> (pack16ToU8 (v, v));
            store128 (out + i, lowHalf (bytes));
        }
        else
            filterBlendColumns (a, b, wy, out, i, i + 16);
        i += 16;
    }
    filterBlendColumns (a, b, wy, out, i, size());
}

void BicubicColumns::filterAvx2 (const uint8_t* in, float* out) const
{
    int i = 0;
    for (const Block& b : blocks)
    {
        if (b.vector)
        {
            const Bits256 bytes = windows (in, b.base);
            Floats256 sum = zeroFloats256();
            for (int k = 0; k < 4; ++k)
            {
                const Bits256 tap = shuffleBytes (bytes, loadAligned256 (b.shuffle[k]));
                const Floats256 term = mul (toFloats (tap), loadAlignedFloats256 (b.weight[k]));
                sum = k == 0 ? term : vec::add (sum, term); // ((t0 + t1) + t2) + t3, as cubicSum
            }
            storeFloats256 (out + i, sum);
        }
        else
            filterColumns (in, out, i, i + kBlock);
        i += kBlock;
    }
    filterColumns (in, out, i, size());
}

void blendLinearAvx2 (const uint16_t* a, const uint16_t* b, int wy, uint8_t* out, int n, int& done)
{
    // a * (256 - wy) + b * wy + 127 <= 65407 fits 16 unsigned bits.
    const Bits256 wa = splat16x16 (static_cast<short> (256 - wy)), wb = splat16x16 (static_cast<short> (wy));
    const Bits256 bias = splat16x16 (127);
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const Bits256 va = load256 (a + i);
        const Bits256 vb = load256 (b + i);
        const Bits256 v = shiftRight16<8> (add16 (add16 (mulLow16 (va, wa), mulLow16 (vb, wb)), bias));
        const Bits256 bytes = permute64<0x08> (pack16ToU8 (v, v));
        store128 (out + i, lowHalf (bytes));
    }
    done = i;
}

void blendCubicAvx2 (const float* const r[4], const float wy[4], uint8_t* out, int n, int& done)
{
    const Floats256 half = splatFloats256 (0.5f);
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        Bits256 q[2];
        for (int g = 0; g < 2; ++g)
        {
            const int o = i + 8 * g;
            Floats256 v = mul (loadFloats256 (r[0] + o), splatFloats256 (wy[0]));
            for (int k = 1; k < 4; ++k)
                v = add (v, mul (loadFloats256 (r[k] + o), splatFloats256 (wy[k])));
            // Sums outside the int range cannot occur: the taps are bytes and the weights small.
            q[g] = truncToInts (add (v, half));
        }
        // Halves reordered so the in-lane packs give the 16 bytes in order.
        const Bits256 words = pack32To16 (permute128<0x20> (q[0], q[1]), permute128<0x31> (q[0], q[1]));
        const Bits256 bytes = permute64<0x08> (pack16ToU8 (words, words));
        store128 (out + i, lowHalf (bytes));
    }
    done = i;
}
SX_AVX2_END

void blendLinear (const uint16_t* a, const uint16_t* b, int wy, uint8_t* out, int n)
{
    int i = 0;
    if (useAvx2())
        blendLinearAvx2 (a, b, wy, out, n, i);
    for (; i < n; ++i)
        out[i] = static_cast<uint8_t> ((a[i] * (256 - wy) + b[i] * wy + 127) >> 8);
}

void blendCubic (const float* const r[4], const float wy[4], uint8_t* out, int n)
{
    int i = 0;
    if (useAvx2())
        blendCubicAvx2 (r, wy, out, n, i);
    for (; i < n; ++i)
        out[i] = clampToByte (truncToInt (cubicSum (r[0][i], r[1][i], r[2][i], r[3][i], wy) + 0.5f));
}
} // namespace sx
