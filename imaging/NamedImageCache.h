#pragma once
// SxGrayImageCache and SxColorImageCache: lists of decoded images looked up by exact name (the
// chalk effect keeps its textures, scaled to the working resolution, in one of them).
//
// The cache owns the images it holds and deletes them on purge (and when it is destroyed); it does
// not use their reference counts. Adding a name that already holds an image stores nothing and
// leaves the image with the caller. Lookups and additions are linear in the number of entries.
// Nothing is locked: fill the cache on one thread before other threads only read it.
//
// With expiryEnabled (off unless a caller sets it) every add and hit restarts timer 0 with
// expiryMs; when it fires the cache purges itself.
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"

#include <juce_events/juce_events.h>

#include <vector>

template <typename ImageType> class SxNamedImageCache : public juce::MultiTimer
{
public:
    SxNamedImageCache() = default;
    SxNamedImageCache (const SxNamedImageCache&) = delete;
    SxNamedImageCache& operator= (const SxNamedImageCache&) = delete;
    ~SxNamedImageCache() override { purge(); }

    // Stores image under name and returns true, unless the first entry of that name holds an
    // image: then returns false and the caller still owns image.
    bool addImage (ImageType* image, const juce::String& name)
    {
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (names[i] != name)
                continue;
            restartExpiry();
            if (images[i] != nullptr)
                return false;
            break;
        }
        names.push_back (name);
        images.push_back (image);
        restartExpiry();
        return true;
    }

    // The image of the first entry with that name; null when there is none or it holds null.
    ImageType* getImage (const juce::String& name)
    {
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (names[i] == name)
            {
                restartExpiry();
                return images[i];
            }
        }
        return nullptr;
    }

    // Deletes every cached image and empties the cache.
    void purge()
    {
        stopTimer (0);
        for (auto* image : images)
            delete image;
        images.clear();
        names.clear();
    }

    void timerCallback (int) override
    {
        stopTimer (0);
        purge();
    }

    bool expiryEnabled = false;
    int expiryMs = 10000;
    std::vector<juce::String> names;
    std::vector<ImageType*> images; // parallel to names

private:
    void restartExpiry()
    {
        if (!expiryEnabled)
            return;
        stopTimer (0);
        startTimer (0, expiryMs);
    }
};

using SxGrayImageCache = SxNamedImageCache<SxImageAlphaByte>;
using SxColorImageCache = SxNamedImageCache<SxImageRgbaBytes>;
