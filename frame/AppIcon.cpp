#include "frame/AppIcon.h"

#include "imaging/BinaryResources.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "platform/ThreadStart.h"

#include <future>
#include <new>
#include <system_error>

namespace sx
{
namespace
{
// The null image when there was no memory for it.
juce::Image decodeIcon()
{
    int size = 0;
    const char* data = BinaryData::getNamedResource ("icon_png", size);
    try
    {
        return data != nullptr ? loadImageFromMemory (data, static_cast<size_t> (size)) : juce::Image();
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

// On a thread of its own; when none can be made, by the first caller that wants the icon.
std::shared_future<juce::Image> startDecoding()
{
    auto ahead = startAside ("the application icon", decodeIcon);
    return ahead.valid() ? ahead.share() : std::async (std::launch::deferred, decodeIcon).share();
}

const std::shared_future<juce::Image>& decoding()
{
    static const std::shared_future<juce::Image> icon = startDecoding();
    return icon;
}
} // namespace

void decodeAppIconAhead()
{
    decoding();
}

juce::Image appIcon()
{
    // Decoded ahead while memory was short: decoded again now (the null image again without room).
    const auto& ahead = decoding().get();
    return ahead.isNull() ? decodeIcon() : ahead;
}
} // namespace sx
