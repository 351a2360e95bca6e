#pragma once
// The vector layer: the one way the kernels write a vector loop. A kernel names no intrinsic and
// declares no vector type of its own; it uses
//   - sx::vec (this file): the register types (Bits128, Floats256, Doubles512, ...) and thin
//     always-inline wrappers, one per instruction, named for what they do (add16, pack16ToU8,
//     shuffleBytes, toDoubles4, ...). The wrappers are overloaded on the register width where the
//     arguments tell it (add16 of two Bits256 is the AVX2 add), and carry the width in their name
//     where they do not (load256, splat16x16). Immediate operands are template arguments
//     (shiftRight16<8> (v)). Intrinsics appear only in VectorOps128.h, VectorOps256.h and
//     VectorOps512.h.
//   - lanes of values (VectorLanes.h: sx::vec::VectorOf<T, N>, convert, joined; PixelLanes.h:
//     sx::lanes, eight packed colour pixels), for per-pixel arithmetic in integers, floats and
//     doubles. Their + - * / < ?: are lane-wise and the compiler fits them to whatever register
//     width the enclosing function is built for, which is how one body serves the baseline, AVX2
//     and AVX-512 builds of the blend modes and of the colour Gaussian. They are GCC vector types,
//     declared in VectorLanes.h only.
// Why wrappers over intrinsics rather than one portable vector type everywhere: the hottest kernels
// (median, recursive Gaussian, bilinear rows) are written instruction by instruction (saturating
// packs, byte shuffles, multiply-adds, lane permutes) that portable vector operators cannot state,
// and a wrapper that is always inlined compiles to exactly the instruction it wraps, so moving a
// kernel onto the layer leaves its machine code as it was. Why lanes beside them: the per-pixel
// colour kernels are scalar formulas applied lane by lane, which the operators state directly, at
// every width from one body.
//
// tests/imaging/kernels/VectorLayerTest.cpp keeps intrinsics and vector types out of every other
// file.
//
// The 256-bit wrappers exist only inside SX_AVX2_BEGIN regions and the 512-bit ones inside
// SX_AVX512_BEGIN (TargetAvx2.h); 128-bit wrappers may be called from either.
//
// A body written once for two widths (an .inc file) sees the same names in the namespaces sse2 and
// avx2 below:
//
//     namespace sse2 { using namespace sx::vec::sse2; #include "Body.inc" }
//     SX_AVX2_BEGIN
//     namespace avx2 { using namespace sx::vec::avx2; #include "Body.inc" }
//     SX_AVX2_END
//
// The AVX2 versions work within 128-bit halves wherever the SSE2 ones work on a whole register
// (unpacks and packs), so a body that unpacks and packs again gets its bytes back in order.
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorOps128.h"
#include "imaging/kernels/VectorOps256.h"
#include "imaging/kernels/VectorOps512.h"
#include "imaging/kernels/VectorLanes.h"

namespace sx::vec
{
namespace sse2
{
using namespace sx::vec;
using V = Bits128;
constexpr int kLanes = 16;
[[gnu::always_inline]] inline V load (const void* p)
{
    return load128 (p);
}
[[gnu::always_inline]] inline void store (void* p, V v)
{
    store128 (p, v);
}
[[gnu::always_inline]] inline V zero()
{
    return zero128();
}
[[gnu::always_inline]] inline V set32 (int v)
{
    return splat32x4 (v);
}
[[gnu::always_inline]] inline V shiftRight64By32 (V a)
{
    return shiftRight64<32> (a);
}
[[gnu::always_inline]] inline V shiftLeft64By32 (V a)
{
    return shiftLeft64<32> (a);
}
// Four vectors of 32-bit values 0..255 to bytes (saturating), in place of each half's order.
[[gnu::always_inline]] inline V packToBytes (V q0, V q1, V q2, V q3)
{
    return pack16ToU8 (pack32To16 (q0, q1), pack32To16 (q2, q3));
}
} // namespace sse2

SX_AVX2_BEGIN
namespace avx2
{
using namespace sx::vec;
using V = Bits256;
constexpr int kLanes = 32;
[[gnu::always_inline]] inline V load (const void* p)
{
    return load256 (p);
}
[[gnu::always_inline]] inline void store (void* p, V v)
{
    store256 (p, v);
}
[[gnu::always_inline]] inline V zero()
{
    return zero256();
}
[[gnu::always_inline]] inline V set32 (int v)
{
    return splat32x8 (v);
}
[[gnu::always_inline]] inline V shiftRight64By32 (V a)
{
    return shiftRight64<32> (a);
}
[[gnu::always_inline]] inline V shiftLeft64By32 (V a)
{
    return shiftLeft64<32> (a);
}
[[gnu::always_inline]] inline V packToBytes (V q0, V q1, V q2, V q3)
{
    return pack16ToU8 (pack32To16 (q0, q1), pack32To16 (q2, q3));
}
} // namespace avx2
SX_AVX2_END
} // namespace sx::vec
