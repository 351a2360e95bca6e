#pragma once
// SxImageCache: the framework's image cache with text keys and removal.
//
// Items hold an image, the address of the data it was decoded from (images cached from memory) or
// a text key (images added by key), and their last-use time on a millisecond clock. While items
// exist a 2000 ms timer runs: an item whose image is also held elsewhere has its last-use time set
// to now; one held only by the cache is dropped once more than 5000 ms have passed since its last
// use (or the clock went back by more than 1000 ms). Lookups by key do not refresh the last-use
// time; lookups by data address do. Every operation takes the cache's lock, so any thread may call.
//
// The process-wide cache (the static operations) runs on the framework's approximate millisecond
// counter and timer; tests make their own instance with a clock of their own and call
// expireUnused() in place of the timer.
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

class SxImageCache : private juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>;

    static constexpr int timerPeriodMs = 2000;
    static constexpr juce::uint32 cacheTimeoutMs = 5000;

    // runsTimer false: the owner calls expireUnused() itself.
    explicit SxImageCache (Clock clock, bool runsTimer);
    ~SxImageCache() override;

    // The process-wide cache, made on first use.
    static SxImageCache& getInstance();

    // The image stored under key (newest item first), or the null image; the empty key finds
    // nothing.
    static juce::Image getFromKey (const juce::String& key) { return getInstance().find (key); }
    // Adds a key-based item; a null image is ignored. A key may be stored more than once.
    static void addImageToCache (const juce::Image& image, const juce::String& key)
    {
        getInstance().add (image, key);
    }
    // Removes every item stored under key; the empty key does nothing.
    static void removeFromCache (const juce::String& key) { getInstance().remove (key); }
    // The image decoded from these bytes (PNG, JPEG, GIF or JRA), decoded once per data address;
    // the null image while there is no memory to decode it (an alert's icon, a control's artwork:
    // what shows them goes without), decoded again by the next call.
    static juce::Image getFromMemory (const void* data, int numBytes)
    {
        return getInstance().fromMemory (data, numBytes);
    }

    juce::Image find (const juce::String& key) const;
    void add (const juce::Image& image, const juce::String& key);
    void remove (const juce::String& key);
    juce::Image fromMemory (const void* data, int numBytes);

    // One pass of the expiry timer.
    void expireUnused();

    int getNumItems() const;
    bool isExpiryScheduled() const;

private:
    struct Item
    {
        juce::Image image;
        const void* dataAddress = nullptr; // images cached from memory
        juce::uint32 lastUseTime = 0;
        juce::String key; // images added by key
    };

    void timerCallback() override { expireUnused(); }
    void appendLocked (Item item);

    Clock clock;
    const bool runsTimer;
    bool expiryScheduled = false;
    mutable juce::CriticalSection lock;
    std::vector<Item> items;
};
