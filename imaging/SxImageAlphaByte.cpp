#include "imaging/SxImageAlphaByte.h"

#include <cstring>

SxImageAlphaByte::SxImageAlphaByte (int w, int h) : width (w), height (h)
{
    pixels = new uint8_t[pixelCount()]();
}

SxImageAlphaByte::SxImageAlphaByte (const SxImageAlphaByte& other) : SxSmartPtr(), width (other.width), height (other.height)
{
    pixels = new uint8_t[pixelCount()];
    if (other.pixels != nullptr && pixelCount() > 0)
        std::memcpy (pixels, other.pixels, pixelCount());
}

SxImageAlphaByte::~SxImageAlphaByte() { delete[] pixels; }

void SxImageAlphaByte::readRow (uint8_t* out, int y) const
{
    std::memcpy (out, getRow (y), static_cast<size_t> (width));
}

void SxImageAlphaByte::writeRow (const uint8_t* in, int y)
{
    std::memcpy (getRow (y), in, static_cast<size_t> (width));
}

float randomFloat() { return juce::Random::getSystemRandom().nextFloat(); }
