#include "imaging/kernels/TintPixel.h"

#include <gtest/gtest.h>
#include <array>

TEST (TintPixel, ChalkboardGreenTable)
{
    // Pixels as (alpha, red, green, blue); the colour is red 33, green 140, blue 33, alpha 255.
    const SxPackedColor green = 0x218C21FFu;
    struct Case
    {
        std::array<uint8_t, 4> pixel;
        float amount;
        std::array<uint8_t, 4> expected;
    };
    const Case cases[] = {
        {{255, 63, 63, 63}, 0.0f, {255, 63, 63, 63}},
        {{255, 63, 63, 63}, 0.5f, {255, 39, 66, 39}},
        {{255, 63, 63, 63}, 1.0f, {255, 16, 69, 16}},
        {{255, 200, 200, 200}, 1.0f, {255, 159, 205, 159}},
        {{255, 255, 255, 255}, 1.0f, {255, 255, 255, 255}},
        {{90, 0, 0, 0}, 1.0f, {90, 0, 0, 0}},
        // Just below half luminance the tint is nearly the colour itself.
        {{255, 255, 127, 0}, 1.0f, {255, 32, 139, 32}},
        // Amounts outside 0..1 extrapolate and clamp.
        {{255, 63, 63, 63}, 2.0f, {255, 0, 75, 0}},
    };
    for (const auto& c : cases)
    {
        auto p = c.pixel;
        tintPixel (p.data(), green, c.amount);
        EXPECT_EQ (p, c.expected) << int (c.pixel[1]) << " amount " << c.amount;
    }
}
