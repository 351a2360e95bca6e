#include "imaging/KeptPixelBlocks.h"

#include "imaging/PictureAllocationSeam.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace sx
{
namespace
{
struct Block
{
    SxPackedColor* pixels;
    size_t count;
};

// Large blocks handed out and not yet given back, with their counts, and the blocks kept for
// reuse, oldest first. They live to the end of the process (never destroyed), for images freed
// during exit.
struct Blocks
{
    std::mutex lock;
    std::unordered_map<SxPackedColor*, size_t> issued;
    std::vector<Block> kept;
};

Blocks& blocks()
{
    static auto* all = new Blocks;
    return *all;
}
} // namespace

SxPackedColor* takePixelBlock (size_t count)
{
    checkPictureAllocation (count * sizeof (SxPackedColor));
    if (count < kKeptBlockMinPixels)
        return new SxPackedColor[count];
    auto& b = blocks();
    {
        const std::lock_guard<std::mutex> guard (b.lock);
        // The newest of that size: its pages are the likeliest still to be there.
        for (auto it = b.kept.rbegin(); it != b.kept.rend(); ++it)
            if (it->count == count)
            {
                SxPackedColor* pixels = it->pixels;
                b.kept.erase (std::next (it).base());
                b.issued.emplace (pixels, count);
                return pixels;
            }
    }
    auto* pixels = new SxPackedColor[count];
    const std::lock_guard<std::mutex> guard (b.lock);
    b.issued.emplace (pixels, count);
    return pixels;
}

void givePixelBlock (SxPackedColor* pixels)
{
    if (pixels == nullptr)
        return;
    auto& b = blocks();
    SxPackedColor* dropped = pixels;
    {
        const std::lock_guard<std::mutex> guard (b.lock);
        if (const auto it = b.issued.find (pixels); it != b.issued.end())
        {
            const size_t count = it->second;
            b.issued.erase (it);
            b.kept.push_back ({pixels, count});
            dropped = nullptr;
            if (static_cast<int> (b.kept.size()) > kKeptBlockLimit)
            {
                dropped = b.kept.front().pixels;
                b.kept.erase (b.kept.begin());
            }
        }
    }
    delete[] dropped;
}

void keepOnlyPixelBlocksOf (size_t count)
{
    std::vector<Block> dropped;
    {
        auto& b = blocks();
        const std::lock_guard<std::mutex> guard (b.lock);
        const auto other = std::stable_partition (b.kept.begin(), b.kept.end(),
                                                  [count] (const Block& k) { return k.count == count; });
        dropped.assign (other, b.kept.end());
        b.kept.erase (other, b.kept.end());
    }
    for (const auto& block : dropped)
        delete[] block.pixels;
}

int keptPixelBlockCount()
{
    auto& b = blocks();
    const std::lock_guard<std::mutex> guard (b.lock);
    return static_cast<int> (b.kept.size());
}
} // namespace sx
