/*
 * Builds a fully tinted copy of the pixel from its luminance, then blends the original bytes
 * toward that copy.
 */
#include "imaging/kernels/TintPixel.h"

#include "imaging/kernels/ClampTrunc.h"

void tintPixel (uint8_t* pixel, SxPackedColor colour, float amount)
{
    const int red = pixel[kSxRedByte], green = pixel[kSxGreenByte], blue = pixel[kSxBlueByte];
    const float lum = static_cast<float> (red + green + blue) / 765.0f;

    const int tintOf[4] = {0, sxRed (colour), sxGreen (colour), sxBlue (colour)};
    // Alpha starts as the pixel's own, so the final blend mixes it with itself.
    uint8_t tinted[4] = {pixel[kSxAlphaByte], 0, 0, 0};
    for (int c = kSxRedByte; c <= kSxBlueByte; ++c)
    {
        const float cv = static_cast<float> (tintOf[c]);
        if (lum <= 0.5f)
        {
            const float t = lum * 2.0f;
            tinted[c] = sx::clampTruncToByte (cv * t);
        }
        else
        {
            // Fades the colour into white: lum 0.75 gives t = 0.5, so a cv of 200 becomes 100 +
            // 127.5 = 227.5 before conversion.
            const float u = (lum - 0.5f) * 2.0f;
            const float t = 1.0f - u;
            tinted[c] = sx::clampTruncToByte (cv * t + (1.0f - t) * 255.0f);
        }
    }

    const float keep = 1.0f - amount;
    for (int c = 0; c < 4; ++c)
        pixel[c] =
            sx::clampTruncToByte (keep * static_cast<float> (pixel[c]) + amount * static_cast<float> (tinted[c]));
}
