#pragma once
// Sums along rows of 8-bit planes that the box averages share.
#include "imaging/kernels/ExactDivision.h"

#include <cstdint>

namespace sx
{
// col[i] += in[i] - out[i] for i < n, 16-bit wrapping (either row may be null: nothing added or
// taken out).
void addRowSums16 (uint16_t* col, const uint8_t* in, const uint8_t* out, int n);

// p[0] = 0 and p[i + 1] = col[0] + ... + col[i] for i < n, 32-bit wrapping (differences of up to
// 2^32 - 1 stay exact).
void prefixSums16 (const uint16_t* col, uint32_t* p, int n);

// d[i] = (hi[i] - lo[i]) / divisor for i < n (the differences below 2^24).
void divideDifferences (const uint32_t* hi, const uint32_t* lo, uint8_t* d, int n,
                        const ExactDivider& divisor);
} // namespace sx
