// Baseline (SSE2) and AVX2 versions of the row sums; both give the same results.
#include "imaging/kernels/RowSums.h"

#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorOps.h"

namespace sx
{
using namespace sx::vec;

namespace
{
// Bytes are interleaved with zero to widen them to 16 bits, eight columns in lo and eight in hi.
// The arithmetic wraps, so the order of adding and taking out does not matter as long as the final
// sum fits: 255 rows of 255 make 65025.
void updateColumnsSse2 (uint16_t* col, const uint8_t* in, const uint8_t* out, int n)
{
    const Bits128 z = zero128();
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        Bits128 lo = load128 (col + i);
        Bits128 hi = load128 (col + i + 8);
        if (in != nullptr)
        {
            const Bits128 v = load128 (in + i);
            lo = add16 (lo, unpackLo8 (v, z));
            hi = add16 (hi, unpackHi8 (v, z));
        }
        if (out != nullptr)
        {
            const Bits128 v = load128 (out + i);
            lo = sub16 (lo, unpackLo8 (v, z));
            hi = sub16 (hi, unpackHi8 (v, z));
        }
        store128 (col + i, lo);
        store128 (col + i + 8, hi);
    }
    for (; i < n; ++i)
        col[i] = static_cast<uint16_t> (col[i] + (in != nullptr ? in[i] : 0) - (out != nullptr ? out[i] : 0));
}

// Running sums of four 32-bit lanes plus the carry in from the left; the carry grows by the lanes'
// total, taken before the carry is added so that the chain from block to block is one addition.
inline Bits128 prefix4 (Bits128 v, Bits128& carry)
{
    // Lanes 1, 2, 3, 4 become 1, 3, 5, 7 here and 1, 3, 6, 10 after the next line.
    v = add32 (v, shiftBytesLeft<4> (v));
    v = add32 (v, shiftBytesLeft<8> (v));
    const Bits128 total = shuffle32<0xFF> (v);
    v = add32 (v, carry);
    carry = add32 (carry, total);
    return v;
}

// Columns 10, 20, 30 give p = 0, 10, 30, 60, so columns 1 to 2 sum to p[3] - p[1] = 50. p needs
// room for n + 1 entries.
void prefixSumsSse2 (const uint16_t* col, uint32_t* p, int n)
{
    const Bits128 z = zero128();
    Bits128 carry = z;
    p[0] = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const Bits128 c = load128 (col + i);
        store128 (p + i + 1, prefix4 (unpackLo16 (c, z), carry));
        store128 (p + i + 5, prefix4 (unpackHi16 (c, z), carry));
    }
    // Continues from p[i], which the last block stored (or p[0] when there was none), so carry is
    // no longer needed.
    for (; i < n; ++i)
        p[i + 1] = p[i] + col[i];
}

void divideSpanSse2 (const uint32_t* hi, const uint32_t* lo, uint8_t* d, int n, const ExactDivider& div)
{
    const Bits128 m = splat32x4 (static_cast<int> (div.multiplier));
    const Bits128 shift = fromInt32 (div.shift);
    auto quotient = [&] (int i)
    {
        const Bits128 s = sub32 (load128 (hi + i), load128 (lo + i));
        // The multiply takes only lanes 0 and 2, giving 64-bit products, so the odd lanes are
        // shifted down for a second multiply and their quotients shifted back up before both are
        // joined.
        const Bits128 even = shiftRight64 (mulEven32 (s, m), shift);
        const Bits128 odd = shiftRight64 (mulEven32 (shiftRight64<32> (s), m), shift);
        return orBits (even, shiftLeft64<32> (odd));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        // Averages of bytes are at most 255, so neither narrowing step loses anything.
        const Bits128 words = pack32To16 (quotient (i), quotient (i + 4));
        store64 (d + i, pack16ToU8 (words, words));
    }
    for (; i < n; ++i)
        d[i] = static_cast<uint8_t> (div.divide (hi[i] - lo[i]));
}

// The functions up to SX_AVX2_END use 256-bit operations and must be reached only through the
// useAvx2() checks further down.
SX_AVX2_BEGIN
void updateColumnsAvx2 (uint16_t* col, const uint8_t* in, const uint8_t* out, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        Bits256 c = load256 (col + i);
        if (in != nullptr)
            c = add16 (c, widenU8To16x16 (load128 (in + i)));
        if (out != nullptr)
            c = sub16 (c, widenU8To16x16 (load128 (out + i)));
        store256 (col + i, c);
    }
    // Fewer than 16 columns are left, so only the scalar loop runs there. A null row is passed on
    // as null, because an offset pointer would be taken for a real row.
    updateColumnsSse2 (col + i, in != nullptr ? in + i : nullptr, out != nullptr ? out + i : nullptr, n - i);
}

void prefixSumsAvx2 (const uint16_t* col, uint32_t* p, int n)
{
    Bits256 carry = zero256();
    const Bits256 last = splat32x8 (7);
    auto prefix8 = [&] (Bits256 v) SX_AVX2_FUNCTION
    {
        // These byte shifts stay within each 128-bit half: eight ones become 1, 2, 3, 4 in both
        // halves.
        v = add32 (v, shiftBytesLeft<4> (v));
        v = add32 (v, shiftBytesLeft<8> (v));
        // The low half's total carries into the high half.
        const Bits256 half = shuffle32<0xFF> (v);
        // Mask 0x08 zeroes the low half and puts the low half's total into the high one, turning
        // the eight ones into 1 to 8.
        v = add32 (v, permute128<0x08> (half, half));
        const Bits256 total = permute32 (v, last);
        v = add32 (v, carry);
        carry = add32 (carry, total);
        return v;
    };
    p[0] = 0;
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const Bits256 c = load256 (col + i);
        store256 (p + i + 1, prefix8 (widenU16To32x8 (lowHalf (c))));
        store256 (p + i + 9, prefix8 (widenU16To32x8 (highHalf (c))));
    }
    for (; i < n; ++i)
        p[i + 1] = p[i] + col[i];
}

void divideSpanAvx2 (const uint32_t* hi, const uint32_t* lo, uint8_t* d, int n, const ExactDivider& div)
{
    const Bits256 m = splat32x8 (static_cast<int> (div.multiplier));
    const Bits128 shift = fromInt32 (div.shift);
    auto quotient = [&] (int i) SX_AVX2_FUNCTION
    {
        const Bits256 s = sub32 (load256 (hi + i), load256 (lo + i));
        const Bits256 even = shiftRight64 (mulEven32 (s, m), shift);
        const Bits256 odd = shiftRight64 (mulEven32 (shiftRight64<32> (s), m), shift);
        return orBits (even, shiftLeft64<32> (odd));
    };
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const Bits256 q0 = quotient (i), q1 = quotient (i + 8);
        // Halves reordered so the in-lane packs give pixels 0..15 in order.
        const Bits256 words = pack32To16 (permute128<0x20> (q0, q1), permute128<0x31> (q0, q1));
        // The pack repeats each half's eight bytes, so the 64-bit quarters hold A, A, B, B; this
        // brings quarters 0 and 2 together in the low half.
        const Bits256 bytes = permute64<0x08> (pack16ToU8 (words, words));
        store128 (d + i, lowHalf (bytes));
    }
    divideSpanSse2 (hi + i, lo + i, d + i, n - i, div);
}
SX_AVX2_END

} // namespace

void addRowSums16 (uint16_t* col, const uint8_t* in, const uint8_t* out, int n)
{
    (useAvx2() ? updateColumnsAvx2 : updateColumnsSse2) (col, in, out, n);
}

void prefixSums16 (const uint16_t* col, uint32_t* p, int n)
{
    (useAvx2() ? prefixSumsAvx2 : prefixSumsSse2) (col, p, n);
}

// hi and lo may point into the same prefix array, one window width apart, as boxBandExact passes
// them; only d is written.
void divideDifferences (const uint32_t* hi, const uint32_t* lo, uint8_t* d, int n,
                        const ExactDivider& divisor)
{
    (useAvx2() ? divideSpanAvx2 : divideSpanSse2) (hi, lo, d, n, divisor);
}
} // namespace sx
