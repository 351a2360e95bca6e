#include "imaging/StoredLayerPng.h"

#include "imaging/PixelMath.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/ImageFileFormats.h"

#include <array>
#include <cstdlib>

namespace sx
{
namespace
{
using Channels = std::array<uint8_t, 256>;

// For one partial alpha, the value stored for each channel (see storedLayerChannel). The reading is
// non-decreasing in the stored value, so the stored values that read as one colour form a run, and
// the colours nearest a channel are the first read at or above it and the last read below it.
Channels storedChannelsAt (int alpha)
{
    std::array<int, 256> read{}, runFirst{}, runLast{};
    for (int c = 0; c < 256; ++c)
    {
        read[static_cast<size_t> (c)] = channelAsStoredLayerReads (c, alpha);
        runFirst[static_cast<size_t> (c)] =
            c > 0 && read[static_cast<size_t> (c - 1)] == read[static_cast<size_t> (c)]
                ? runFirst[static_cast<size_t> (c - 1)]
                : c;
    }
    for (int c = 255; c >= 0; --c)
        runLast[static_cast<size_t> (c)] =
            c < 255 && read[static_cast<size_t> (c + 1)] == read[static_cast<size_t> (c)]
                ? runLast[static_cast<size_t> (c + 1)]
                : c;

    Channels stored{};
    int above = 0; // the first stored value that reads at or above the channel
    for (int channel = 0; channel < 256; ++channel)
    {
        while (above < 256 && read[static_cast<size_t> (above)] < channel)
            ++above;
        int best = -1, bestMiss = 0, bestShift = 0;
        // The lower candidate first: of two colours as near, it wins.
        for (const int run : {above - 1, above})
        {
            if (run < 0 || run > 255)
                continue;
            const auto r = static_cast<size_t> (run);
            const int c = std::clamp (channel, runFirst[r], runLast[r]);
            const int miss = std::abs (read[r] - channel), shift = std::abs (c - channel);
            if (best < 0 || miss < bestMiss || (miss == bestMiss && shift < bestShift))
                best = c, bestMiss = miss, bestShift = shift;
        }
        stored[static_cast<size_t> (channel)] = static_cast<uint8_t> (best);
    }
    return stored;
}

// The stored values of every alpha, made once: at alpha 0 all 0, at 255 each channel itself.
const std::array<Channels, 256>& storedChannelTable()
{
    static const auto table = []
    {
        std::array<Channels, 256> made{};
        for (int alpha = 1; alpha < 255; ++alpha)
            made[static_cast<size_t> (alpha)] = storedChannelsAt (alpha);
        for (int channel = 0; channel < 256; ++channel)
            made[255][static_cast<size_t> (channel)] = static_cast<uint8_t> (channel);
        return made;
    }();
    return table;
}
} // namespace

int channelAsStoredLayerReads (int stored, int alpha)
{
    if (alpha <= 0)
        return 0;
    if (alpha >= 255)
        return stored;
    return unpremultipliedChannel (premultipliedChannel (stored, alpha), alpha);
}

int storedLayerChannel (int channel, int alpha)
{
    return storedChannelTable()[static_cast<size_t> (clamp255 (alpha))]
                               [static_cast<size_t> (clamp255 (channel))];
}

juce::MemoryBlock encodeLayerPng (const SxImageRgbaBytes& layer)
{
    if (layer.pixels == nullptr || layer.width <= 0 || layer.height <= 0)
        return {};
    const auto& table = storedChannelTable();
    juce::MemoryOutputStream out (layer.pixelCount() / 4);
    const bool written = writePngRows (out, layer.width, layer.height, true, 72.0, 72.0,
                                       [&layer, &table] (int y, uint8_t* row)
                                       {
                                           const auto* in =
                                               reinterpret_cast<const SxPackedColor*> (layer.getRow (y));
                                           for (int x = 0; x < layer.width; ++x, row += 4)
                                           {
                                               const SxPackedColor c = in[x];
                                               const auto& stored = table[static_cast<size_t> (sxAlpha (c))];
                                               row[0] = stored[static_cast<size_t> (sxRed (c))];
                                               row[1] = stored[static_cast<size_t> (sxGreen (c))];
                                               row[2] = stored[static_cast<size_t> (sxBlue (c))];
                                               row[3] = static_cast<uint8_t> (sxAlpha (c));
                                           }
                                       });
    return written ? out.getMemoryBlock() : juce::MemoryBlock();
}
} // namespace sx
