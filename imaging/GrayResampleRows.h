#pragma once
// The horizontal step of the 8-bit bilinear and bicubic mappings: one source row filtered at every
// destination column. The taps and weights of the columns are set up once per mapping; the rows
// are then filtered 8 columns at a time with AVX2 where a block's taps lie within 16 bytes of the
// source row, and one column at a time elsewhere (both give the same values).
#include "imaging/kernels/TargetAvx2.h"

#include <cstdint>
#include <vector>

namespace sx
{
// Bilinear: out[i] = (in[x0] * (256 - w) + in[x1] * w + 127) >> 8 for column i's taps.
class BilinearColumns
{
public:
    void add (int x0, int x1, int w); // the next destination column
    void prepare (int sourceWidth);   // after the last add
    void filter (const uint8_t* in, uint16_t* out) const;
    int size() const { return static_cast<int> (x0.size()); }

private:
    struct Block
    {
        bool vector = false;
        int base[2] = {};
        alignas (32) uint8_t shuffle[32] = {}; // per column: tap 0, zero, tap 1, zero (16-bit lanes)
        alignas (32) int16_t weight[16] = {};  // per column: 256 - w, w
    };
    std::vector<int> x0, x1, w;
    std::vector<Block> blocks;

    void filterColumns (const uint8_t* in, uint16_t* out, int first, int end) const;
    SX_AVX2_FUNCTION void filterAvx2 (const uint8_t* in, uint16_t* out) const; // the blocks, then the rest
};

// Bicubic: out[i] = ((in[t0] * w0 + in[t1] * w1) + in[t2] * w2) + in[t3] * w3 in single precision.
class BicubicColumns
{
public:
    void add (const int taps[4], const float weights[4]);
    void prepare (int sourceWidth);
    void filter (const uint8_t* in, float* out) const;
    int size() const { return static_cast<int> (taps.size() / 4); }

private:
    struct Block
    {
        bool vector = false;
        int base[2] = {};
        alignas (32) uint8_t shuffle[4][32] = {}; // per tap: per column its byte, then three zeros
        alignas (32) float weight[4][8] = {};     // per tap: the weight of each column
    };
    std::vector<int> taps;
    std::vector<float> weights;
    std::vector<Block> blocks;

    void filterColumns (const uint8_t* in, float* out, int first, int end) const;
    SX_AVX2_FUNCTION void filterAvx2 (const uint8_t* in, float* out) const;
};

// The vertical step of the bilinear mapping: out[i] = (a[i] * (256 - wy) + b[i] * wy + 127) >> 8.
void blendLinear (const uint16_t* a, const uint16_t* b, int wy, uint8_t* out, int n);

// The vertical step of the bicubic mapping: out[i] = clamp(trunc(cubicSum(r0[i] .. r3[i], wy) + 0.5)).
void blendCubic (const float* const r[4], const float wy[4], uint8_t* out, int n);
} // namespace sx
