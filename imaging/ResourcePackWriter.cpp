/*
 * Lays out named groups of byte blocks as one pack, in two passes. The first writes nothing: it
 * sums sizes into offsets, fills the index and checks the size limit, so a pack that is too big is
 * refused with the stream untouched. The second writes the items and must visit them in the same
 * order, since the recorded locations are only running sums.
 */
#include "imaging/ResourcePackWriter.h"
#include "imaging/ResourcePack.h"
#include "imaging/SxPropertySet.h"

#include <cstdint>
#include <limits>

bool writeResourcePack (juce::OutputStream& out, const std::vector<SxResourcePackGroup>& groups, int version)
{
    constexpr juce::int64 headerSize = 8, limit = std::numeric_limits<int32_t>::max();

    // Items follow the header in order; the index records where each one lands.
    SxPropertySet index;
    index.setInt ("binaryFileVersion", version);
    juce::int64 at = headerSize;
    for (const auto& group : groups)
    {
        SxPropertySet entry;
        entry.setInt ("Count", static_cast<int> (group.items.size()));
        for (size_t i = 0; i < group.items.size(); ++i)
        {
            const auto& item = group.items[i];
            const auto size = static_cast<juce::int64> (item.bytes.getSize());
            // Checked before the casts below, so both values fit an int. Items of 100 and 50 bytes
            // get locations 8 and 108.
            if (at + size > limit)
                return false;
            const juce::String n (static_cast<int> (i));
            entry.setString ("Name" + n, item.name);
            entry.setInt ("Location" + n, static_cast<int> (at));
            entry.setInt ("Size" + n, static_cast<int> (size));
            at += size;
        }
        index.setValue (group.name, entry.createXml().get());
    }
    juce::MemoryOutputStream indexBytes;
    index.writeToStream (indexBytes);
    if (at + headerSize + static_cast<juce::int64> (indexBytes.getDataSize()) > limit)
        return false;

    // The header holds where the items end and the index length starts: 158 for 150 item bytes.
    if (!out.writeInt64 (at))
        return false;
    for (const auto& group : groups)
    {
        for (const auto& item : group.items)
        {
            if (item.bytes.isEmpty())
                continue;
            // Masked in a copy, as the groups are const.
            juce::MemoryBlock bytes (item.bytes);
            if (version > 0)
                for (auto& b : bytes)
                    b = static_cast<char> (static_cast<uint8_t> (b) ^ sx::kResourcePackMask);
            if (!out.write (bytes.getData(), bytes.getSize()))
                return false;
        }
    }
    return out.writeInt64 (static_cast<juce::int64> (indexBytes.getDataSize())) &&
           out.write (indexBytes.getData(), indexBytes.getDataSize());
}
