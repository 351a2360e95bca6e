#pragma once
// Integer helpers shared by the pixel operations and kernels.
#include <cstdint>

// Division by 255 rounded half up; exact for 0 <= x <= 255 * 255.
inline constexpr int round255 (int x)
{
    return (x + ((x + 128) >> 8) + 128) >> 8;
}

// A colour channel c of alpha a (0..255 each) premultiplied as the decoders premultiply the pixels
// they hand to the framework's images: round255 (c x a).
inline constexpr int premultipliedChannel (int c, int a)
{
    return round255 (c * a);
}

// A premultiplied channel p of alpha a (1..254) unpremultiplied as the colour images take the
// framework's pixels: p x 255 / a, truncated, at most 255.
inline constexpr int unpremultipliedChannel (int p, int a)
{
    return p * 255 / a < 255 ? p * 255 / a : 255;
}

// Limits an integer to 0..255.
inline constexpr int clamp255 (int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The larger / smaller of two ints (the second when they are equal).
inline constexpr int maxInt (int a, int b)
{
    return a > b ? a : b;
}
inline constexpr int minInt (int a, int b)
{
    return a < b ? a : b;
}

// The straight-alpha "over" of a colour of alpha sa (1..254) and channels sr, sg, sb onto the
// pixel d: k = round255(dA * (255 - sa)), alpha sa + k, each colour channel
// trunc(single(sC * sa + dC * k) * r) with r = 1 / (sa + k) computed in double and rounded to
// single. Shared by compositing, colour fills through masks and flattening.
inline uint32_t sxOverPartial (int sa, int sr, int sg, int sb, uint32_t d)
{
    const int k = round255 (static_cast<int> (d & 0xffu) * (255 - sa));
    const int a = sa + k;
    const float r = static_cast<float> (1.0 / static_cast<double> (a));
    auto channel = [&] (int s, int shift)
    {
        const int dc = static_cast<int> ((d >> shift) & 0xffu);
        return static_cast<uint32_t> (static_cast<int> (static_cast<float> (s * sa + dc * k) * r)) << shift;
    };
    return channel (sb, 24) | channel (sg, 16) | channel (sr, 8) | static_cast<uint32_t> (a);
}
