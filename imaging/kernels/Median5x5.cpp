// The 5 x 5 median (radius 2) as a selection network on 16 bytes (SSE2) or 32 bytes (AVX2) at a time.
#include "imaging/kernels/Median5x5Network.h"
#include "imaging/kernels/MedianFilterParts.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorOps.h"

#include <algorithm>
#include <utility>

namespace sx::median
{
namespace sse2
{
using namespace sx::vec::sse2;
#include "imaging/kernels/Median5x5Rows.inc"
} // namespace sse2

SX_AVX2_BEGIN
namespace avx2
{
using namespace sx::vec::avx2;
#include "imaging/kernels/Median5x5Rows.inc"
} // namespace avx2
SX_AVX2_END

void filter5x5Rows (const Raster& r, int ya, int yb)
{
    if (useAvx2())
        avx2::medianRows5x5 (r, ya, yb);
    else
        sse2::medianRows5x5 (r, ya, yb);
}
} // namespace sx::median
