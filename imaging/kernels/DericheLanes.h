#pragma once
// The lane kernel of the recursive Gaussian: one pass down eight neighbouring columns at once.
#include <cstddef>
#include <cstdint>

struct DericheFilter;

constexpr int kDericheLanes = 8;

// Filters kDericheLanes neighbouring columns of count rows: sample i of lane k is in[i * stride + k]
// and its result goes to out[i * stride + k]. in and out may be the same plane (every input sample
// is read before its position is written); otherwise they must not overlap. causal is scratch of
// count * kDericheLanes doubles, 32-byte aligned. count must be at least 1.
//
// Every lane runs exactly the same sequence of double operations, without fused multiply-add, on
// every instruction set (SSE2, or AVX2 when sx::useAvx2 says so): the bytes of a
// lane never depend on its neighbours, the vector width or the thread that runs it.
void dericheLanes (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                   double* causal);

// The two builds of dericheLanes; use dericheLanes.
void dericheLanesSse2 (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                       double* causal);
void dericheLanesAvx2 (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride, int count,
                       double* causal);
