/*
 * Detects the processor's vector level once and reports the lower of that and an adjustable cap.
 */
#include "imaging/kernels/SimdSupport.h"

#include <atomic>

namespace sx
{
namespace
{
SimdLevel detect()
{
    __builtin_cpu_init();
    if (!__builtin_cpu_supports ("avx2"))
        return SimdLevel::baseline;
    return __builtin_cpu_supports ("avx512f") ? SimdLevel::avx512 : SimdLevel::avx2;
}

std::atomic<int> limit{static_cast<int> (SimdLevel::widest)};
} // namespace

SimdLevel simdLevel()
{
    static const SimdLevel supported = detect();
    const int cap = limit.load (std::memory_order_relaxed);
    // A cap above the detected level has no effect, so raising it never selects instructions the
    // processor lacks.
    return static_cast<int> (supported) < cap ? supported : static_cast<SimdLevel> (cap);
}

void setSimdLevelLimit (SimdLevel l)
{
    limit.store (static_cast<int> (l), std::memory_order_relaxed);
}
} // namespace sx
