#include "effects/chalkboard/ChalkResources.h"

#include "imaging/ResamplingModes.h"
#include "imaging/kernels/ResizeGrayImage.h"
#include "imaging/ResourcePack.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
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

namespace
{
// The last few images made for a key, for the current resources.
template <typename Image> class RecentImages
{
public:
    explicit RecentImages (size_t keep) : kept (keep) {}

    template <typename Make> SxImageRef<Image> get (const juce::String& key, Make&& make)
    {
        const int generation = resourceGeneration();
        {
            std::lock_guard<std::mutex> guard (lock);
            for (const auto& e : entries)
                if (e.generation == generation && e.key == key)
                    return e.image;
        }
        SxImageRef<Image> image (make());
        if (!image)
            return {};
        std::lock_guard<std::mutex> guard (lock);
        entries.push_front ({generation, key, image});
        if (entries.size() > kept)
            entries.pop_back();
        return image;
    }

private:
    struct Entry
    {
        int generation;
        juce::String key;
        SxImageRef<Image> image;
    };
    std::mutex lock;
    std::deque<Entry> entries;
    size_t kept;
};
} // namespace

SxImageRef<SxImageAlphaByte> edgeFadeMask (const juce::String& name, int width, int height)
{
    static RecentImages<SxImageAlphaByte> masks (4);
    return masks.get (name + "/" + juce::String (width) + "x" + juce::String (height),
                      [&]() -> SxImageAlphaByte*
                      {
                          auto* mask = getChalkResources().loadAlphaImage (edgesGroup, name);
                          if (mask != nullptr)
                              resizeGrayImage (*mask, width, height, kResampleBySize);
                          return mask;
                      });
}

bool decodesInParallel()
{
    return installedSource() == nullptr;
}

SxImageRef<SxImageRgbaBytes> sharedPicture (const juce::String& group, const juce::String& name)
{
    static RecentImages<SxImageRgbaBytes> pictures (2);
    return pictures.get (group + "/" + name,
                         [&] { return getChalkResources().loadRgbaImage (group, name); });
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
