#pragma once
// Small helpers the plane kernels share: plain copies and the source copy for in-place calls.
#include <cstdint>
#include <memory>

class SxImageAlphaByte;

namespace sx
{
// Copies width x height bytes between planes with their own row strides.
void copyPlane8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height);

// The pixels a kernel reads: the source plane itself, or a private copy of it when the source is
// also the target (so the kernel may write the target while it reads). The copy lives as long as
// the view.
class PlaneSource
{
public:
    PlaneSource (const SxImageAlphaByte& source, const SxImageAlphaByte& target);

    const uint8_t* pixels = nullptr;
    int stride = 0;

private:
    std::unique_ptr<uint8_t[]> copy;
};

// Whether both planes have pixels and the same, non-empty size.
bool sameNonEmptySize (const SxImageAlphaByte& a, const SxImageAlphaByte& b);

// Width and height both planes share (the overlap when they differ), 0 when either is empty.
struct CommonSize
{
    CommonSize (const SxImageAlphaByte& a, const SxImageAlphaByte& b);
    bool isEmpty() const { return width <= 0 || height <= 0; }
    int width = 0;
    int height = 0;
};
} // namespace sx
