#pragma once
// Tone curve of 8-bit planes: a brightness table and a power curve around the middle value 128.
#include <array>
#include <cstdint>

class SxImageAlphaByte;

// destination = curve(brightness(source)) pixel by pixel. The contrast is limited to -0.99 .. 0.99;
// above 0 it steepens the tones around 128 into an S shape, below 0 it flattens them; brightness
// below 0 darkens toward black, above 0 lightens toward white. Contrast 0 and brightness 0 copy.
// The destination must have the source's size (otherwise nothing happens); the two may be one
// plane. An empty source leaves the destination unchanged.
void contrastCurvePlane (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float brightness,
                         float contrast);

namespace sx
{
// The composed 256-entry table (brightness, then curve). Brightness outside -1 .. 1 would leave
// 0 .. 255; its table entries are limited to 0 .. 255.
std::array<uint8_t, 256> contrastCurveTable (float brightness, float contrast);

// dst[i] = table[src[i]] over a plane.
void applyTable8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height,
                  const std::array<uint8_t, 256>& table);
} // namespace sx
