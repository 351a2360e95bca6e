#include "effects/chalkboard/ChalkResources.h"

#include "imaging/kernels/ResizeGrayImage.h"
#include "imaging/ResourcePack.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/KernelMath.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace
{
ChalkResourceSource& packSource();

ChalkResourceSource*& installedSource()
{
    static ChalkResourceSource* source = nullptr;
    return source;
}
} // namespace

ChalkResourceSource& getChalkResources()
{
    auto* source = installedSource();
    return source != nullptr ? *source : packSource();
}

static std::atomic<int>& generationCounter()
{
    static std::atomic<int> counter{0};
    return counter;
}

ScopedChalkResources::ScopedChalkResources (ChalkResourceSource& source) : previous (installedSource())
{
    installedSource() = &source;
    ++generationCounter();
}

ScopedChalkResources::~ScopedChalkResources()
{
    installedSource() = previous;
    ++generationCounter();
}

namespace chalk
{
int resourceGeneration()
{
    return generationCounter().load();
}

SxImageRef<SxImageAlphaByte> edgeFadeMask (const juce::String& name, int width, int height)
{
    struct Entry
    {
        int generation, width, height;
        juce::String name;
        SxImageRef<SxImageAlphaByte> mask;
    };
    static std::mutex lock;
    static std::deque<Entry> entries;
    constexpr size_t kept = 4;

    const int generation = resourceGeneration();
    {
        std::lock_guard<std::mutex> guard (lock);
        for (const auto& e : entries)
            if (e.generation == generation && e.width == width && e.height == height && e.name == name)
                return e.mask;
    }
    SxImageRef<SxImageAlphaByte> mask (getChalkResources().loadAlphaImage (edgesGroup, name));
    if (!mask)
        return {};
    resizeGrayImage (*mask, width, height, 4);
    std::lock_guard<std::mutex> guard (lock);
    entries.push_front ({generation, width, height, name, mask});
    if (entries.size() > kept)
        entries.pop_back();
    return mask;
}

juce::String firstName (const juce::String& group)
{
    const auto names = getChalkResources().getGroupNames (group, false);
    return names.isEmpty() ? juce::String() : names[0];
}

juce::String nameAt (const juce::String& group, float r)
{
    const auto names = getChalkResources().getGroupNames (group, false);
    if (names.isEmpty())
        return {};
    const int index = sx::truncToInt (r * static_cast<float> (names.size()));
    return names[sx::clampInt (index, 0, names.size() - 1)];
}
} // namespace chalk

PackChalkResources::PackChalkResources (const SxResourcePack* pack) : pack (pack) {}

const SxResourcePack& PackChalkResources::getPack() const
{
    return pack != nullptr ? *pack : sx::resourcePack();
}

juce::StringArray PackChalkResources::getGroupNames (const juce::String& group, bool keepExtension)
{
    juce::StringArray names;
    for (const auto& name : getPack().getGroupNames (group, keepExtension))
        names.add (name);
    return names;
}

SxImageRgbaBytes* PackChalkResources::loadRgbaImage (const juce::String& group, const juce::String& name)
{
    return getPack().loadRgbaImage (group, name);
}

SxImageAlphaByte* PackChalkResources::loadAlphaImage (const juce::String& group, const juce::String& name)
{
    return getPack().loadAlphaImage (group, name);
}

namespace
{
ChalkResourceSource& packSource()
{
    static PackChalkResources source;
    return source;
}
} // namespace
