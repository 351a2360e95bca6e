#pragma once
// Resources compiled into the program (the application icon "icon_png"). The table itself is
// generated at build time by the artwork generator (assetgen).
namespace sx
{
struct BinaryResource
{
    const char* name;
    const char* data;
    int size;
};

extern const BinaryResource binaryResources[];
extern const int binaryResourceCount;

// The 32-bit hash resources are found by: h = h * 31 + (signed) byte, wrapping, from 0.
int binaryResourceNameHash (const char* name);
} // namespace sx

namespace BinaryData
{
// The bytes of the named resource and their size; null and 0 for a null, empty or unknown name.
const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
} // namespace BinaryData
