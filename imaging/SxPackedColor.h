#pragma once
// SxPackedColor: blue << 24 | green << 16 | red << 8 | alpha, so in memory the bytes are
// A, R, G, B. Straight (non-premultiplied) alpha; 255 is opaque.
#include <cstdint>

using SxPackedColor = uint32_t;

inline constexpr SxPackedColor sxPackColor (int r, int g, int b, int a)
{
    return (static_cast<uint32_t> (b) << 24) | (static_cast<uint32_t> (g) << 16)
         | (static_cast<uint32_t> (r) << 8) | static_cast<uint32_t> (a);
}
// Opaque white: the background that pictures are flattened onto where a format has no alpha.
inline constexpr SxPackedColor kSxOpaqueWhite = sxPackColor (255, 255, 255, 255);

inline constexpr int sxAlpha (SxPackedColor c) { return static_cast<int> (c & 0xffu); }
inline constexpr int sxRed (SxPackedColor c) { return static_cast<int> ((c >> 8) & 0xffu); }
inline constexpr int sxGreen (SxPackedColor c) { return static_cast<int> ((c >> 16) & 0xffu); }
inline constexpr int sxBlue (SxPackedColor c) { return static_cast<int> ((c >> 24) & 0xffu); }

// Byte offsets of the channels inside a pixel in memory.
enum SxChannelOffset : int
{
    kSxAlphaByte = 0,
    kSxRedByte = 1,
    kSxGreenByte = 2,
    kSxBlueByte = 3
};
