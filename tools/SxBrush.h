#pragma once
// SxBrush: the footprint of a brush, an 8-bit mask holding the strength with which one dab acts at
// each pixel around its centre. A brush never changes after it is made: a tool whose size or
// opacity changes makes a new brush.
#include "imaging/kernels/BrushDabs.h"

#include <cstdint>

class SxImageAlphaByte;

class SxBrush
{
public:
    // Sets the numbers; the masks stay null until rebuildMask (the creator calls it) or the first
    // getMaskAtScale.
    SxBrush (float size, float softness, float opacity);
    SxBrush (const SxBrush&) = delete;
    SxBrush& operator= (const SxBrush&) = delete;
    // Deletes mask, scaledMask and shape, in this order.
    virtual ~SxBrush();

    // Builds mask from size, softness, opacity and shape: a disc of max(trunc(size + 0.99), 1)
    // pixels whose strength is opacity inside the core and falls off by a smoothstep over the outer
    // softness part of the radius. The cached scaled mask is left alone.
    virtual void rebuildMask();

    // The footprint resampled by scale to max(trunc(w * scale), 1) x max(trunc(h * scale), 1):
    // mask itself when that is its size, else the cached scaledMask, rebuilt (bilinear) whenever
    // another size is asked for. The brush owns the result; it stays valid until the brush builds
    // another mask or scaled mask or is deleted.
    virtual SxImageAlphaByte* getMaskAtScale (float scale);

    // The byte of scaledMask at column trunc(x), row trunc(y); 0 when there is no scaled mask or
    // the position lies outside it.
    virtual uint8_t getScaledMaskValue (float x, float y);

    SxImageAlphaByte* mask = nullptr;       // owned; the footprint
    SxImageAlphaByte* scaledMask = nullptr; // owned; the footprint at the last other scale asked for
    SxImageAlphaByte* shape = nullptr;      // owned; optional picture modulating the footprint
    float size;                             // diameter in pixels
    float softness;                         // 0..1: part of the radius, from the rim inward, that falls off
    float opacity;                          // 0..1: strength inside the core
};

// One dab of the brush's footprint at the given scale put into an 8-bit mask (see BrushDabs.h).
void stampBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* clip, SxDabPoint point, uint8_t value,
                    SxBrush& brush, float scale);
// One dab of the brush's footprint at scale 1 taken out of an 8-bit mask.
void eraseBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* clip, SxDabPoint point, SxBrush& brush,
                    float amount);
