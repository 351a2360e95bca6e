#pragma once
// In-place Gaussian blur of an 8-bit plane with integer weights 0..255: every column, then every
// row, edges repeated.
#include <cstdint>
#include <vector>

class SxImageAlphaByte;

// Blurs the plane in place. size <= 0 (or not a number) and an empty plane change nothing. The result
// does not depend on the number of threads used.
void gaussianBlurPlane (SxImageAlphaByte& image, double size);

namespace sx
{
// The integer kernel for a size: weights at offsets -P .. P (the one at +P takes no part) and the
// divisor D, the sum of the weights at -P .. P - 1.
struct GaussianKernel
{
    int radius = 0;           // P
    std::vector<int> weights; // 2P + 1 entries
    long long divisor = 0;    // D
};

// The kernel for size > 0: s = |size * 1.35f| + 1, sigma^2 = s^2 / (2 ln 255), v = 2 sigma^2,
// P = ceil(sqrt(ln 255 * v)), weights trunc(255 * exp(-l^2 / v)), all in double precision.
GaussianKernel makeGaussianKernel (double size);

// The blur core over a raw plane: output position m of a line of n values is
// trunc(sum over o = -P .. P - 1 of weight(o) * L[clamp(m + o, 0, n - 1)] / D) in integers,
// first down every column, then along every row.
void gaussianBlur8 (uint8_t* pixels, int stride, int width, int height, const GaussianKernel& kernel);
} // namespace sx
