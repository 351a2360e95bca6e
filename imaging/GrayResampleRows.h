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

    // Both steps at once for one destination row from source rows a and b:
    // out[i] = (filter(a)[i] * (256 - wy) + filter(b)[i] * wy + 127) >> 8, as filter and blendLinear.
    // Worth it where the columns step about two source pixels (a half-size mapping) and each source
    // row serves one destination row; fusesRows says whether the columns allow it here.
    void filterBlend (const uint8_t* a, const uint8_t* b, int wy, uint8_t* out) const;
    bool fusesRows() const;

private:
    struct Block
    {
        bool vector = false;
        int base[2] = {};
        alignas (32) uint8_t shuffle[32] = {}; // per column: tap 0, zero, tap 1, zero (16-bit lanes)
        alignas (32) int16_t weight[16] = {};  // per column: 256 - w, w
    };
    // 16 columns whose taps 0 lie in the 32 bytes from `base` (columns 0..7 in the first 16, 8..15
    // in the next) and taps 1 likewise from base + 1: one unaligned load per tap and row, no
    // crossing of register halves.
    // A block whose column j reads source bytes base + 2j and base + 2j + 1 (a half-size mapping's
    // usual block) is marked `pairs`: its taps are the even and odd bytes of the 32 from base, and
    // need no shuffle.
    struct WideBlock
    {
        bool vector = false;
        bool pairs = false;
        int base = 0;
        alignas (32) uint8_t shuffle[2][32] = {}; // per tap: per column its byte, then zero
        alignas (32) int16_t weight[2][16] = {};  // per tap: 256 - w, then w
    };
    std::vector<int> x0, x1, w;
    std::vector<Block> blocks;
    std::vector<WideBlock> wideBlocks;
    int wideVectorColumns = 0;

    void filterColumns (const uint8_t* in, uint16_t* out, int first, int end) const;
    SX_AVX2_FUNCTION void filterAvx2 (const uint8_t* in, uint16_t* out) const; // the blocks, then the rest
    void filterBlendColumns (const uint8_t* a, const uint8_t* b, int wy, uint8_t* out, int first, int end) const;
    SX_AVX2_FUNCTION void filterBlendAvx2 (const uint8_t* a, const uint8_t* b, int wy, uint8_t* out) const;
    void prepareWide (int sourceWidth);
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
