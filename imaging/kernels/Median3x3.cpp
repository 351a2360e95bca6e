// The 3 x 3 median (radius 1) as a sorting network on 16 bytes (SSE2) or 32 bytes (AVX2) at a time.
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/MedianFilterParts.h"
#include "imaging/kernels/SimdSupport.h"

#include "imaging/kernels/VectorOps.h"

namespace sx::median
{
namespace sse2
{
using namespace sx::vec::sse2;
#include "imaging/kernels/Median3x3Rows.inc"
} // namespace sse2

SX_AVX2_BEGIN
namespace avx2
{
using namespace sx::vec::avx2;
#include "imaging/kernels/Median3x3Rows.inc"
} // namespace avx2
SX_AVX2_END

void filter3x3Rows (const Raster& r, int ya, int yb)
{
    if (useAvx2())
        avx2::medianRows3x3 (r, ya, yb);
    else
        sse2::medianRows3x3 (r, ya, yb);
}
} // namespace sx::median
