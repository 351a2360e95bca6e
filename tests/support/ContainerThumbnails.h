#pragma once
// The thumbnail a preset or project file holds, as the JPEG bytes it stores (empty when it holds
// none, or the file cannot be read): to compare with what sx::makeContainerThumbnail makes of a
// picture.
#include "imaging/PresetContainer.h"

#include <juce_core/juce_core.h>

namespace sxtest
{
inline juce::MemoryBlock storedThumbnail (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return {};
    const auto header = sx::PresetContainerHeader::read (bytes.getData(), bytes.getSize());
    const auto range = header.has_value()
                           ? header->thumbnailRange (static_cast<juce::int64> (bytes.getSize()))
                           : std::nullopt;
    if (!range.has_value())
        return {};
    return {static_cast<const char*> (bytes.getData()) + range->getStart(),
            static_cast<size_t> (range->getLength())};
}
} // namespace sxtest
