#pragma once
// Tinting one colour pixel by its luminance.
#include "imaging/SxPackedColor.h"

#include <cstdint>

// pixel: the four bytes of one SxPackedColor in memory order (alpha, red, green, blue), changed in
// place. The pixel's luminance (red + green + blue) / 765 picks a tint that runs from black at 0
// through the colour at 0.5 to white at 1; red, green and blue then move toward that tint, and
// alpha toward itself, by amount (0 keeps the pixel, 1 takes the tint). Single precision; every
// byte clamped to 0..255. The colour's own alpha is not used.
void tintPixel (uint8_t* pixel, SxPackedColor colour, float amount);
