#include "frame/AppIcon.h"

#include "imaging/BinaryResources.h"
#include "imaging/codecs/ImageFileFormats.h"

#include <future>

namespace sx
{
namespace
{
juce::Image decodeIcon()
{
    int size = 0;
    const char* data = BinaryData::getNamedResource ("icon_png", size);
    return data != nullptr ? loadImageFromMemory (data, static_cast<size_t> (size)) : juce::Image();
}

const std::shared_future<juce::Image>& decoding()
{
    static const std::shared_future<juce::Image> icon = std::async (std::launch::async, decodeIcon).share();
    return icon;
}
} // namespace

void decodeAppIconAhead()
{
    decoding();
}

juce::Image appIcon()
{
    return decoding().get();
}
} // namespace sx
