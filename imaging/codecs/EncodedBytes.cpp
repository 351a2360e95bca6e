/*
 * Collects an encoder's output in one growing block, with a write position that may move back over
 * earlier bytes. The block's size is the room, while size marks the end of what was written.
 */
#include "imaging/codecs/EncodedBytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace sx
{
bool EncodedBytes::setPosition (juce::int64 newPosition)
{
    // The end itself is allowed, but nothing past it, so no unwritten gap can form.
    if (failed || newPosition < 0 || static_cast<size_t> (newPosition) > size)
        return false;
    position = static_cast<size_t> (newPosition);
    return true;
}

bool EncodedBytes::write (const void* data, size_t bytes)
{
    if (failed)
        return false;
    if (bytes == 0)
        return true;
    const size_t end = position + bytes;
    // The sum wrapped round size_t; this counts as a failed write.
    if (end < position)
        return !(failed = true);
    if (end > block.getSize())
    {
        try
        {
            // A new block, not a reallocation in place: should it fail, the old one is untouched.
            juce::MemoryBlock larger (std::max (end, std::max<size_t> (block.getSize() * 2, 64 * 1024)),
                                      false);
            if (size > 0)
                larger.copyFrom (block.getData(), 0, size);
            block.swapWith (larger);
        }
        catch (const std::bad_alloc&)
        {
            failed = true;
            return false;
        }
    }
    std::memcpy (static_cast<char*> (block.getData()) + position, data, bytes);
    position = end;
    // Rewriting earlier bytes must not shorten the file.
    size = std::max (size, end);
    return true;
}

juce::MemoryBlock EncodedBytes::takeBytes()
{
    block.setSize (size); // smaller: the allocator keeps the block
    size = position = 0;
    return std::exchange (block, {});
}
} // namespace sx
