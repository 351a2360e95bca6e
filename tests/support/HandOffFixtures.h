#pragma once
// Image files as a host's plug-in writes them for the hand-off (see platform/HostDataFile.h).
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace sxtest
{
struct HandOffImage
{
    juce::String category = "Chalk";
    std::vector<uint8_t> action; // its length is the action length
    int32_t hiPlane = 2, loPlane = 0, left = 0, top = 0, right = 4, bottom = 3, imageMode = 3;
    int32_t rowBytes = 12, hasMask = 0, maskRowBytes = 0;
    std::vector<uint8_t> profile, pixels, mask;
};

// The file's bytes; each length field is the size of its vector.
juce::MemoryBlock handOffImageBytes (const HandOffImage& image);
} // namespace sxtest
