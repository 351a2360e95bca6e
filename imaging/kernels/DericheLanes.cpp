/*
 * Runs one filter kernel in double precision on several neighbouring bytes at once, four with SSE2
 * or eight with AVX2. Each namespace defines a Lanes type with the same operations and then
 * includes the shared kernel body, which binds to the Lanes in scope. Bytes are widened to doubles
 * on load and limited and truncated on store, while get and put move the doubles unrounded.
 * dericheLanes chooses between the two copies at run time.
 */
#include "imaging/kernels/DericheLanes.h"

#include "imaging/kernels/LocalToneMap.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorOps.h"

// The kernel body is compiled twice: for the baseline (SSE2) and, in the AVX2 region, for AVX2
// (no FMA: -ffp-contract=off and no fma target). Both run the same double operations lane by lane.
namespace
{
namespace dericheSse2
{
using namespace sx::vec;

// Four lanes in two registers.
struct Lanes
{
    // The number of bytes that load reads and store writes, and of doubles that get and put move.
    // It must match the two registers below.
    static constexpr int kWidth = 4;
    using Coef = Doubles128;
    Doubles128 lo, hi;

    static Coef coef (double v) { return splatDoubles128 (v); }

    static Lanes load (const uint8_t* p)
    {
        const Bits128 zero = zero128();
        // Putting the value together from single bytes reads exactly four and needs no alignment.
        // The cast on p[3] keeps the shift by 24 out of an int's sign bit.
        const Bits128 bytes =
            fromInt32 (static_cast<int> (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t> (p[3]) << 24));
        const Bits128 ints = unpackLo16 (unpackLo8 (bytes, zero), zero);
        // The conversion takes the two low ints, so the shuffle swaps the 64-bit halves to bring
        // ints 2 and 3 down for hi.
        return {toDoubles2 (ints), toDoubles2 (shuffle32<0x4e> (ints))};
    }

    static void store (uint8_t* p, const Lanes& a)
    {
        // Limiting comes before the conversion, so each int already fits a byte: -3.2 gives 0,
        // 99.9 gives 99 and 260.7 gives 255.
        const Doubles128 zero = zeroDoubles128(), top = splatDoubles128 (255.0);
        const Bits128 l = truncToInts (min (max (a.lo, zero), top));
        const Bits128 h = truncToInts (min (max (a.hi, zero), top));
        // Each conversion leaves two ints in the low half of its register; joining those halves
        // keeps the lanes in order 0..3.
        const Bits128 words = pack32To16 (unpackLo64 (l, h), zero128());
        const uint32_t v = static_cast<uint32_t> (lowInt32 (pack16ToU8 (words, words)));
        p[0] = static_cast<uint8_t> (v), p[1] = static_cast<uint8_t> (v >> 8);
        p[2] = static_cast<uint8_t> (v >> 16), p[3] = static_cast<uint8_t> (v >> 24);
    }

    // These are aligned accesses, so p must lie on a 16-byte boundary.
    static Lanes get (const double* p) { return {loadAlignedDoubles128 (p), loadAlignedDoubles128 (p + 2)}; }
    static void put (double* p, const Lanes& a)
    {
        storeAligned (p, a.lo);
        storeAligned (p + 2, a.hi);
    }
};

inline Lanes operator+ (const Lanes& a, const Lanes& b)
{
    return {add (a.lo, b.lo), add (a.hi, b.hi)};
}
inline Lanes operator- (const Lanes& a, const Lanes& b)
{
    return {sub (a.lo, b.lo), sub (a.hi, b.hi)};
}
inline Lanes operator* (Lanes::Coef k, const Lanes& a)
{
    return {mul (k, a.lo), mul (k, a.hi)};
}

#include "imaging/kernels/DericheLanesBody.inc"
} // namespace dericheSse2
} // namespace

// The second include has to stay inside this region so that the kernel body is compiled for AVX2
// too. The separate namespace keeps its Lanes and functions distinct from the SSE2 ones of the
// same names.
SX_AVX2_BEGIN
namespace
{
namespace dericheAvx2
{
using namespace sx::vec;

// Eight lanes in two registers.
struct Lanes
{
    static constexpr int kWidth = 8;
    using Coef = Doubles256;
    Doubles256 lo, hi;

    static Coef coef (double v) { return splatDoubles256 (v); }

    static Lanes load (const uint8_t* p)
    {
        // Eight bytes become eight ints, and each half of four fills one register of doubles.
        const Bits256 ints = widenU8To32x8 (load64 (p));
        return {toDoubles4 (lowHalf (ints)), toDoubles4 (highHalf (ints))};
    }

    static void store (uint8_t* p, const Lanes& a)
    {
        const Doubles256 zero = zeroDoubles256(), top = splatDoubles256 (255.0);
        const Bits128 l = truncToInts (min (max (a.lo, zero), top));
        const Bits128 h = truncToInts (min (max (a.hi, zero), top));
        // Unlike in the SSE2 version, l and h are full with four ints each, so they are packed
        // directly.
        const Bits128 words = pack32To16 (l, h);
        store64 (p, pack16ToU8 (words, words));
    }

    // Here p must lie on a 32-byte boundary, stricter than for the SSE2 version.
    static Lanes get (const double* p) { return {loadAlignedDoubles256 (p), loadAlignedDoubles256 (p + 4)}; }
    static void put (double* p, const Lanes& a)
    {
        storeAligned (p, a.lo);
        storeAligned (p + 4, a.hi);
    }
};

// Free functions rather than friends: they take the avx2 target of this region.
inline Lanes operator+ (const Lanes& a, const Lanes& b)
{
    return {add (a.lo, b.lo), add (a.hi, b.hi)};
}
inline Lanes operator- (const Lanes& a, const Lanes& b)
{
    return {sub (a.lo, b.lo), sub (a.hi, b.hi)};
}
inline Lanes operator* (Lanes::Coef k, const Lanes& a)
{
    return {mul (k, a.lo), mul (k, a.hi)};
}

#include "imaging/kernels/DericheLanesBody.inc"
} // namespace dericheAvx2
} // namespace
SX_AVX2_END

void dericheLanesSse2 (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                       double* causal)
{
    dericheSse2::runDericheLanes (f, in, out, stride, count, causal);
}

void dericheLanesAvx2 (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                       double* causal)
{
    // This runs AVX2 instructions without checking for them, so a direct caller must make sure
    // that the CPU has them, as dericheLanes does.
    dericheAvx2::runDericheLanes (f, in, out, stride, count, causal);
}

void dericheLanes (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                   double* causal)
{
    if (sx::useAvx2())
        dericheLanesAvx2 (f, in, out, stride, count, causal);
    else
        dericheLanesSse2 (f, in, out, stride, count, causal);
}
