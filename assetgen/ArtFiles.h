#pragma once
// Writing the generated pictures: planes as grey JPEG or 8-bit grey PNG, framework images as PNG,
// and the compiled-in resource table as C++ source. Files are rewritten only when their bytes
// change, so an unchanged picture does not trigger rebuilds.
#include "ArtPlane.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace art
{
juce::Image planeToImage (const Plane& plane);

juce::MemoryBlock encodeJpeg (const juce::Image& image, float quality);
juce::MemoryBlock encodePng (const juce::Image& image);
// 8 bits, one grey channel.
juce::MemoryBlock encodeGreyPng (const Plane& plane);

// Writes bytes to a file unless it already holds exactly these bytes; false on failure.
bool writeIfChanged (const juce::File& file, const juce::MemoryBlock& bytes);

struct CompiledResource
{
    std::string name;
    juce::MemoryBlock bytes;
};

// C++ source defining sx::binaryResources and sx::binaryResourceCount (imaging/BinaryResources.h).
juce::MemoryBlock compiledResourceSource (const std::vector<CompiledResource>& resources);
} // namespace art
