/*
 * Finds compiled-in resources by name with a linear scan of the table, comparing hashes first and
 * then the names themselves.
 */
#include "imaging/BinaryResources.h"

#include <cstdint>
#include <cstring>

namespace sx
{
int binaryResourceNameHash (const char* name)
{
    // Unsigned, so overflow wraps as defined; "ab" gives 97 * 31 + 98 = 3105. Bytes above 127
    // count as negative on every platform: 0xC3 adds -61.
    uint32_t hash = 0;
    for (const char* c = name; *c != 0; ++c)
        hash = hash * 31u + static_cast<uint32_t> (static_cast<int32_t> (static_cast<signed char> (*c)));
    return static_cast<int> (hash);
}
} // namespace sx

const char* BinaryData::getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;
    if (resourceNameUTF8 == nullptr || *resourceNameUTF8 == 0)
        return nullptr;
    const int hash = sx::binaryResourceNameHash (resourceNameUTF8);
    for (int i = 0; i < sx::binaryResourceCount; ++i)
    {
        const auto& r = sx::binaryResources[i];
        // The hash selects; the name check keeps a colliding unknown name from finding it.
        if (sx::binaryResourceNameHash (r.name) == hash && std::strcmp (r.name, resourceNameUTF8) == 0)
        {
            dataSizeInBytes = r.size;
            return r.data;
        }
    }
    return nullptr;
}
