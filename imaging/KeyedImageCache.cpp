/*
 * Keeps decoded images in one list under one lock, found either by text key or by the address of
 * their encoded bytes. Both ways of adding end in appendLocked, which stamps the time and marks
 * expiry as scheduled. expireUnused later drops items held by the cache alone and clears the mark
 * once the list is empty.
 */
#include "imaging/KeyedImageCache.h"
#include "imaging/codecs/ImageFileFormats.h"

#include <new>

SxImageCache::SxImageCache (Clock c, bool timer) : clock (std::move (c)), runsTimer (timer) {}

SxImageCache::~SxImageCache()
{
    if (runsTimer)
        stopTimer();
}

SxImageCache& SxImageCache::getInstance()
{
    // Never destroyed: its timer must not outlive the framework's timer thread at exit, and the
    // process ends without running destructors anyway.
    static auto* instance = new SxImageCache ([] { return juce::Time::getApproximateMillisecondCounter(); }, true);
    return *instance;
}

juce::Image SxImageCache::find (const juce::String& key) const
{
    // Images cached from memory carry an empty key, so without this test an empty key would match
    // one of them.
    if (key.isEmpty())
        return {};
    const juce::ScopedLock sl (lock);
    for (auto i = items.rbegin(); i != items.rend(); ++i)
        if (i->key == key)
            return i->image;
    return {};
}

// The caller must already hold the lock. The last-use time passed in the item is overwritten here.
void SxImageCache::appendLocked (Item item)
{
    if (!expiryScheduled)
    {
        expiryScheduled = true;
        if (runsTimer)
            startTimer (timerPeriodMs);
    }
    item.lastUseTime = clock();
    items.push_back (std::move (item));
}

void SxImageCache::add (const juce::Image& image, const juce::String& key)
{
    if (image.isNull())
        return;
    const juce::ScopedLock sl (lock);
    appendLocked ({image, nullptr, 0, key});
}

void SxImageCache::remove (const juce::String& key)
{
    if (key.isEmpty())
        return;
    const juce::ScopedLock sl (lock);
    // Walking from the back means an erase shifts no index still to be visited.
    for (size_t i = items.size(); i-- > 0;)
        if (items[i].key == key)
            items.erase (items.begin() + static_cast<std::ptrdiff_t> (i));
}

juce::Image SxImageCache::fromMemory (const void* data, int numBytes)
{
    if (data == nullptr || numBytes <= 0)
        return {};
    {
        // The lock is released before the decode below, so other callers need not wait for it.
        const juce::ScopedLock sl (lock);
        for (auto& item : items)
        {
            // Only the address is compared, not numBytes or the contents.
            if (item.dataAddress == data)
            {
                item.lastUseTime = clock();
                return item.image;
            }
        }
    }
    juce::Image image;
    try
    {
        image = sx::loadImageFromMemory (data, static_cast<size_t> (numBytes));
    }
    catch (const std::bad_alloc&)
    {
        // No memory for it now: drawn without it, and decoded again when next asked for.
        return {};
    }
    if (image.isValid())
    {
        const juce::ScopedLock sl (lock);
        appendLocked ({image, data, 0, {}});
    }
    return image;
}

void SxImageCache::expireUnused()
{
    const juce::ScopedLock sl (lock);
    const juce::uint32 now = clock();
    for (size_t i = items.size(); i-- > 0;)
    {
        auto& item = items[i];
        // The cache's own handle counts as one reference.
        if (item.image.getReferenceCount() > 1)
        {
            item.lastUseTime = now; // still held elsewhere
            continue;
        }
        // The counter may wrap: a clock that went back by more than a second also ends the item.
        const bool expired = now >= item.lastUseTime && now - item.lastUseTime > cacheTimeoutMs;
        // Last use at 5000 and now 4500 keeps the item (500 back); now 3900 drops it (1100 back).
        const bool wentBack = now < item.lastUseTime && item.lastUseTime - now > 1000;
        if (expired || wentBack)
            items.erase (items.begin() + static_cast<std::ptrdiff_t> (i));
    }
    // Clearing the mark lets the next appendLocked start the timer again.
    if (items.empty() && expiryScheduled)
    {
        expiryScheduled = false;
        if (runsTimer)
            stopTimer();
    }
}

int SxImageCache::getNumItems() const
{
    const juce::ScopedLock sl (lock);
    return static_cast<int> (items.size());
}

bool SxImageCache::isExpiryScheduled() const
{
    const juce::ScopedLock sl (lock);
    return expiryScheduled;
}
