/*
 * Finds compiled-in pictures by name and decodes their bytes through the image cache; a failed
 * lookup gives a null image instead of an error.
 */
#include "ui/KitArtwork.h"

#include "imaging/BinaryResources.h"
#include "imaging/KeyedImageCache.h"

#include <cstring>

namespace sx::kitart
{
const EmbeddedPicture* findPicture (const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Linear and case-sensitive; if two entries shared a name, the first in the table would win.
    for (int i = 0; i < pictureCount; ++i)
        if (std::strcmp (pictures[i].name, name) == 0)
            return &pictures[i];
    return nullptr;
}
} // namespace sx::kitart

juce::Image sxKitArtwork (const char* name)
{
    if (const auto* picture = sx::kitart::findPicture (name))
        return SxImageCache::getFromMemory (picture->data, picture->size);
    return {};
}

juce::Image sxApplicationIcon()
{
    int size = 0;
    const char* data = BinaryData::getNamedResource ("icon_png", size);
    if (data == nullptr || size <= 0)
        return {};
    return SxImageCache::getFromMemory (data, size);
}
