/*
 * Looks embedded picture bytes up by name and decodes them through a cache keyed on their address.
 */
#include "ui/KitImages.h"

#include "imaging/BinaryResources.h"

juce::Image sxKitImage (const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName, size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}
