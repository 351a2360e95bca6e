/*
 * Hands out the chalkboard artwork from the installed source, or from the application's resource
 * pack when none is installed, and keeps the last few decoded images. Requests for pictures,
 * textures and edge masks go through RecentImages, which looks them up by key and resource
 * generation and calls the source only on a miss. Installing or removing a source raises the
 * generation, so images kept from before no longer match. Pictures and edge masks are shared by
 * reference, while a texture is copied out under the lock of its cache.
 */
#include "effects/chalkboard/ChalkResources.h"

#include "imaging/ResamplingModes.h"
#include "imaging/kernels/ResizeGrayImage.h"
#include "imaging/ResourcePack.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/KernelMath.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
ChalkResourceSource& packSource();

// A plain pointer with no lock, returned by reference so that ScopedChalkResources can swap it.
// Change it only while no other thread is asking for resources.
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

// Remembers the source it replaces, so nested objects have to end in reverse order, as local
// variables do.
ScopedChalkResources::ScopedChalkResources (ChalkResourceSource& source) : previous (installedSource())
{
    installedSource() = &source;
    ++generationCounter();
}

ScopedChalkResources::~ScopedChalkResources()
{
    installedSource() = previous;
    // Going back counts as a change too: from generation 0, installing gives 1 and removing gives
    // 2. Images kept at 0 are therefore decoded again, even though the same source is back.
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
// The last few images made for a key, for the current resources. An image is made once: a thread
// that asks for one another thread is making waits for it.
template <typename Image> class RecentImages
{
public:
    explicit RecentImages (size_t keep) : kept (keep) {}

    // The reference is copied under the lock, so the caller's image stays alive after its entry
    // has been dropped from the list.
    template <typename Make> SxImageRef<Image> get (const juce::String& key, Make&& make)
    {
        SxImageRef<Image> image;
        use (key, make, [&image] (const SxImageRef<Image>& kept) { image = kept; });
        return image;
    }

    // Makes the image unless it is kept or being made; nothing is handed out.
    template <typename Make> void prepare (const juce::String& key, Make&& make)
    {
        use (key, make, [] (const SxImageRef<Image>&) {});
    }

    // Calls use with the kept image (null when it could not be made), under the lock: the image
    // cannot go away meanwhile.
    template <typename Make, typename Use> void use (const juce::String& key, Make&& make, Use&& useImage)
    {
        // Read once, so that the lookup, the mark and the stored entry all carry the same
        // generation.
        const int generation = resourceGeneration();
        std::unique_lock<std::mutex> guard (lock);
        // After each wait everything is checked anew: the image may be there, its making may have
        // failed, or another waiting thread may have taken it over.
        for (;;)
        {
            for (const auto& e : entries)
                if (e.generation == generation && e.key == key)
                    return useImage (e.image);
            const bool beingMade = std::any_of (making.begin(), making.end(), [&] (const auto& m)
                                                { return m.first == generation && m.second == key; });
            if (!beingMade)
                break;
            made.wait (guard);
        }
        // The mark is set under the same lock as the check above, so no second thread can start on
        // this key in between. The lock is then released, so that other keys can be served while
        // this one decodes.
        making.emplace_back (generation, key);
        guard.unlock();
        // The mark goes on every way out: a make that fails (out of memory) leaves the image for
        // the next request to make, and those waiting for it go on to make it themselves.
        auto madeOrFailed = [&]
        {
            // The lock stays held when this returns, so the code after it can use the list. All
            // waiting threads are woken because they share one condition, whatever key they wait
            // for.
            guard.lock();
            making.erase (std::find (making.begin(), making.end(), std::make_pair (generation, key)));
            made.notify_all();
        };
        SxImageRef<Image> image;
        try
        {
            image.reset (make());
        }
        catch (...)
        {
            madeOrFailed();
            throw;
        }
        madeOrFailed();
        // A null result is handed on but not kept, so the next request for the key tries again.
        if (!image)
            return useImage (image);
        // The reference moves into the list: counts change only under the lock here.
        entries.push_front ({generation, key, std::move (image)});
        useImage (entries.front().image);
        // The oldest made image goes, not the one unused for longest, since a hit does not move
        // its entry. With 2 kept: after A and B, asking for A again and then for C drops A.
        if (entries.size() > kept)
            entries.pop_back();
    }

private:
    struct Entry
    {
        int generation;
        juce::String key;
        SxImageRef<Image> image;
    };
    std::mutex lock;
    std::condition_variable made;
    std::deque<Entry> entries;
    std::vector<std::pair<int, juce::String>> making;
    size_t kept;
};

RecentImages<SxImageRgbaBytes>& recentPictures()
{
    static RecentImages<SxImageRgbaBytes> pictures (2);
    return pictures;
}

RecentImages<SxImageAlphaByte>& recentTextures()
{
    static RecentImages<SxImageAlphaByte> textures (2);
    return textures;
}
} // namespace

// The size is part of the key, as in "name/300x200", so each size of a mask is an entry of its
// own. The resizing happens before the mask enters the list; from then on it is shared and must
// stay as it is.
SxImageRef<SxImageAlphaByte> edgeFadeMask (const juce::String& name, int width, int height)
{
    static RecentImages<SxImageAlphaByte> masks (4);
    return masks.get (name + "/" + juce::String (width) + "x" + juce::String (height),
                      [&]() -> SxImageAlphaByte*
                      {
                          auto* mask = getChalkResources().loadAlphaImage (edgesGroup, name);
                          if (mask != nullptr)
                              resizeGrayImage (*mask, width, height, SxResampling::bySize);
                          return mask;
                      });
}

bool decodesInParallel()
{
    const auto* source = installedSource();
    return source == nullptr || source->decodesInParallel();
}

SxImageRef<SxImageRgbaBytes> sharedPicture (const juce::String& group, const juce::String& name)
{
    return recentPictures().get (group + "/" + name,
                                 [&] { return getChalkResources().loadRgbaImage (group, name); });
}

// The key has to be built exactly as in sharedPicture, or the picture decoded ahead would not be
// found there.
void prepareSharedPicture (const juce::String& group, const juce::String& name)
{
    recentPictures().prepare (group + "/" + name,
                              [&] { return getChalkResources().loadRgbaImage (group, name); });
}

// The copy is made while the lock is held. It belongs to the caller, who may change it without
// touching the kept texture.
std::unique_ptr<SxImageAlphaByte> textureCopy (const juce::String& name)
{
    std::unique_ptr<SxImageAlphaByte> copy;
    recentTextures().use (name, [&] { return getChalkResources().loadAlphaImage (texturesGroup, name); },
                          [&copy] (const SxImageRef<SxImageAlphaByte>& texture)
                          {
                              if (texture)
                                  copy = std::make_unique<SxImageAlphaByte> (*texture);
                          });
    return copy;
}

void prepareTexture (const juce::String& name)
{
    recentTextures().prepare (name, [&] { return getChalkResources().loadAlphaImage (texturesGroup, name); });
}

juce::String firstName (const juce::String& group)
{
    const auto names = getChalkResources().getGroupNames (group, false);
    return names.isEmpty() ? juce::String() : names[0];
}

// With 5 names, r = 0.5 gives 2.5 and so index 2; r = 1 gives 5, which is limited to 4, the last
// name.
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

// Null stands for the application's pack, which is looked up at each call and not when the source
// is constructed.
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
// Created on first use and kept until the program ends, so the reference stays valid for every
// caller.
ChalkResourceSource& packSource()
{
    static PackChalkResources source;
    return source;
}
} // namespace
