/*
 * Serialises an image description into one byte stream: category, action, fourteen 32-bit
 * integers, then profile, pixels and mask.
 */
#include "support/HandOffFixtures.h"

namespace sxtest
{
juce::MemoryBlock handOffImageBytes (const HandOffImage& image)
{
    juce::MemoryOutputStream out;
    const auto block = [&] (const std::vector<uint8_t>& bytes)
    {
        // The length goes before the bytes as a little-endian 32-bit integer, so an empty vector
        // still takes four zero bytes.
        out.writeInt (static_cast<int> (bytes.size()));
        out.write (bytes.data(), bytes.size());
    };
    const auto category = image.category.toStdString();
    block (std::vector<uint8_t> (category.begin(), category.end()));
    block (image.action);
    for (int32_t v : {image.hiPlane, image.loPlane, image.left, image.top, image.right, image.bottom,
                      image.imageMode, image.rowBytes, image.hasMask, 0, 0, 0, 0, image.maskRowBytes})
        out.writeInt (v);
    block (image.profile);
    block (image.pixels);
    block (image.mask);
    return out.getMemoryBlock();
}
} // namespace sxtest
