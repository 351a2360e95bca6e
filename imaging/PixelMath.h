#pragma once
// Integer helpers shared by the pixel operations and kernels.
#include <cstdint>

// Division by 255 rounded half up; exact for 0 <= x <= 255 * 255.
inline constexpr int round255 (int x) { return (x + ((x + 128) >> 8) + 128) >> 8; }

// Limits an integer to 0..255.
inline constexpr int clamp255 (int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The larger / smaller of two ints (the second when they are equal).
inline constexpr int maxInt (int a, int b) { return a > b ? a : b; }
inline constexpr int minInt (int a, int b) { return a < b ? a : b; }
