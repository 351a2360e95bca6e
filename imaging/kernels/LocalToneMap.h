#pragma once
// Recursive (fourth-order Deriche) Gaussian on 8-bit lines, and local tone mapping of 8-bit planes.
//
// The recursive Gaussian costs a fixed number of multiply-adds per pixel whatever sigma is. Every
// pass works in double precision and stores bytes (clamped to 0..255, truncated), so the second
// pass of a two-dimensional blur sees the 8-bit result of the first. Line ends behave as if the line
// continued with its end value.
#include <cstddef>
#include <cstdint>

class SxImageAlphaByte;

// Coefficients of one recursive Gaussian: causal numerator n (n[4] = 0), anticausal numerator m
// (m[0] = 0), denominator d (d[0] = 0) and its anticausal copy dAnti, and the boundary coefficients
// bn, bm that start each direction from the steady state of a constant line.
void dericheCoefficients (double n[5], double m[5], double d[5], double dAnti[5], double bn[5], double bm[5],
                          double sigma);

struct DericheFilter
{
    double n[5], m[5], d[5], dAnti[5], bn[5], bm[5];

    explicit DericheFilter (double sigma) { dericheCoefficients (n, m, d, dAnti, bn, bm, sigma); }
};

// One pass of the filter over a line of count samples: sample i is in[i * inStep], the result goes
// to out[i * outStep]. in and out may be the same line (same pointer and step); otherwise they must
// not overlap. count < 1 does nothing.
void recursiveGaussianLine (const DericheFilter& filter, const uint8_t* in, ptrdiff_t inStep, uint8_t* out,
                            ptrdiff_t outStep, int count);

// Local tone mapping: a fine blur A and a coarse blur B of the source (columns, then rows); the
// ratio A / B is mapped around the pivot 0.75 toward black and white, the spread on each side taken
// from percentiles of the ratio histogram. sigmaA comes from fine, sigmaB from coarse; brightShare
// is the share of bright-side pixels that end up white. Source and target may be one image; the
// target must have the source's size (a target of another size is left as it is). A source of
// width or height 0 or less writes nothing.
// Threads split lines with parallelFor; the result does not depend on the thread count.
void localToneMapPlane (const SxImageAlphaByte& source, SxImageAlphaByte& target, float coarse, float fine,
                        float brightShare);
