// libFuzzer entry over the preset readers: the container ("VER3") with its embedded thumbnail, the
// short container ("VER2"), the XML property list and the text fallback.
#include "imaging/PresetContainer.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto contents = sx::readPresetData (data, size);
    // Touch every value so that reads of memory the reader never wrote show up.
    size_t sum = 0;
    const auto& values = contents.settings.getAllProperties();
    for (int i = 0; i < values.size(); ++i)
        sum += static_cast<size_t> (values.getAllKeys()[i].length() + values.getAllValues()[i].length());
    const auto thumbnail = sx::readContainerThumbnail (data, size);
    sum += static_cast<size_t> (thumbnail.getWidth());
    volatile size_t sink = sum;
    (void)sink;
    return 0;
}
