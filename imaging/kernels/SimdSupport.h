#pragma once
// Which vector instruction sets the kernels may use. The kernels always have a baseline path
// (x86-64 SSE2) and pick a wider one at run time when the processor has it. Every path gives the
// same bytes; tests lower the limit to check that.

namespace sx
{
enum class SimdLevel
{
    baseline = 0, // SSE2, present on every x86-64 processor
    avx2 = 1,
    avx512 = 2, // AVX-512 F (with AVX2); only the kernels that gain from it have such a path
    widest = avx512
};

// The widest level this processor supports, lowered by setSimdLevelLimit.
SimdLevel simdLevel();

inline bool useAvx2()
{
    return simdLevel() >= SimdLevel::avx2;
}

inline bool useAvx512()
{
    return simdLevel() >= SimdLevel::avx512;
}

// Caps the level the kernels use from now on (for tests and benchmarks); widest restores the
// default.
void setSimdLevelLimit (SimdLevel limit);
} // namespace sx
