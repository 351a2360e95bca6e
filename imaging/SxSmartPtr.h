#pragma once
// Intrusive reference count of the image containers. A new object holds one reference; release
// deletes the object when the count drops from 1 to 0. The count is atomic so images may be
// retained and released from the render threads.
#include <atomic>
#include <juce_core/juce_core.h>

class SxPropertySet;

class SxSmartPtr
{
public:
    SxSmartPtr() = default;
    SxSmartPtr (const SxSmartPtr&) : refCount (1) {}
    SxSmartPtr& operator= (const SxSmartPtr&) { return *this; }
    virtual ~SxSmartPtr() = default;

    virtual void retain() { refCount.fetch_add (1, std::memory_order_relaxed); }
    virtual void release()
    {
        if (refCount.fetch_sub (1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // Stores the image in a property set under keyPrefix (see SxImageBlob). Returns false, and
    // stores nothing, when the image is too large for the stored form.
    virtual bool saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool raw) = 0;

    int getRefCount() const { return refCount.load (std::memory_order_relaxed); }

protected:
    std::atomic<int> refCount{1};
};
