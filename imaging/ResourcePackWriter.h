#pragma once
// Builds a resource pack in the layout imaging/ResourcePack.h reads: the 8-byte header, the items
// one after another (masked when the version is above 0), then the index length and the index
// ("binaryFileVersion" first, then one property-list group per entry, in the given order).
#include <juce_core/juce_core.h>

#include <vector>

struct SxResourcePackItem
{
    juce::String name; // file name with extension
    juce::MemoryBlock bytes;
};

struct SxResourcePackGroup
{
    juce::String name;
    std::vector<SxResourcePackItem> items;
};

// False when the stream refuses a write or the pack would not stay below 2 GiB (offsets are
// 32-bit); the stream may then hold a partial pack.
bool writeResourcePack (juce::OutputStream& out, const std::vector<SxResourcePackGroup>& groups, int version);
