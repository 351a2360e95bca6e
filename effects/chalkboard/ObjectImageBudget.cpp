/*
 * Keeps a running byte count of the objects' images and releases images until the count fits the
 * limit. Pictures go before masks, and walks run from the end of the list, testing the limit
 * before each release so that they stop as soon as enough is free. The count follows only what is
 * reported through add, recount and the releases made here. MaskBuildsInFlight is a separate,
 * locked count that makes builds wait for room.
 */
#include "effects/chalkboard/ObjectImageBudget.h"

#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "imaging/SxRemakeablePicture.h"

#include <algorithm>
#include <unordered_set>

size_t picturePixelsToMake (const SxChalkboardFunItem& item)
{
    const auto* remakeable = dynamic_cast<const SxRemakeablePicture*> (item.picture.get());
    return remakeable != nullptr && !remakeable->hasPixels()
               ? remakeable->pixelCount() * sizeof (SxPackedColor)
               : 0;
}

ObjectImageBudget::ObjectImageBudget (const std::vector<SxFunItem*>& items, size_t limitBytes)
    : limit (limitBytes)
{
    std::unordered_set<const SxImageRgbaBytes*> pictures;
    for (auto* item : items)
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
        {
            objects.push_back (chalkItem);
            heldBytes += chalkItem->workingImageBytes();
            // A picture shared by several objects is counted for the first only.
            if (const auto* picture = chalkItem->picture.get(); !pictures.insert (picture).second)
                heldBytes -= remakeablePixelBytes (picture);
        }
}

void ObjectImageBudget::recount (const SxChalkboardFunItem& item, size_t before)
{
    // Adding before subtracting keeps the unsigned count from wrapping: held 100, before 40 and 10
    // now give 110 - 40 = 70.
    const size_t now = heldBytes + item.workingImageBytes();
    heldBytes = now > before ? now - before : 0;
}

// Pictures already let go stay so even when the answer is false.
bool ObjectImageBudget::makeRoom (size_t bytes, const SxChalkboardFunItem* keep)
{
    // The pictures of objects whose masks are built first: the others' are read by their builds.
    for (bool built : {true, false})
        for (auto it = objects.rbegin(); it != objects.rend() && heldBytes + bytes > limit; ++it)
            if (*it != keep && (*it)->maskDirty != built)
                heldBytes -= std::min (heldBytes, (*it)->letGoOfPicture());
    return heldBytes + bytes <= limit;
}

template <typename Test> void ObjectImageBudget::letGoMasksWhere (Test test)
{
    for (auto it = objects.rbegin(); it != objects.rend() && over(); ++it)
        if (test (**it))
            heldBytes -= std::min (heldBytes, (*it)->letGoOfMasks());
}

void ObjectImageBudget::letGoUnneeded (const std::function<bool (const SxChalkboardFunItem&)>& draws,
                                       const std::vector<SxChalkboardFunItem*>& keep)
{
    // keep protects masks only: the pictures of its objects go as well.
    for (auto it = objects.rbegin(); it != objects.rend() && over(); ++it)
        heldBytes -= std::min (heldBytes, (*it)->letGoOfPicture());
    if (!over())
        return;
    // Gathered from the end, because the stable sort preserves this order among equals: A, B, C
    // last drawn in passes 3, 5, 3 are released as C, A, B.
    std::vector<SxChalkboardFunItem*> undrawn;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (!draws (**it) && std::find (keep.begin(), keep.end(), *it) == keep.end())
            undrawn.push_back (*it);
    // Least recently drawn first; of those drawn in the same pass, the later in the list first.
    std::stable_sort (undrawn.begin(), undrawn.end(),
                      [] (const SxChalkboardFunItem* a, const SxChalkboardFunItem* b)
                      { return a->drawnInPass < b->drawnInPass; });
    for (auto it = undrawn.begin(); it != undrawn.end() && over(); ++it)
        heldBytes -= std::min (heldBytes, (*it)->letGoOfMasks());
}

void ObjectImageBudget::letGoDrawn (uint64_t pass)
{
    for (auto it = objects.rbegin(); it != objects.rend() && over(); ++it)
        heldBytes -= std::min (heldBytes, (*it)->letGoOfPicture());
    // Masks made in this pass go first, so that those still held from earlier passes survive
    // longest. The last walk accepts any object, for when the first two free too little.
    letGoMasksWhere ([pass] (const SxChalkboardFunItem& item) { return item.masksMadeInPass == pass; });
    letGoMasksWhere ([pass] (const SxChalkboardFunItem& item) { return item.drawnInPass == pass; });
    letGoMasksWhere ([] (const SxChalkboardFunItem&) { return true; });
}

void MaskBuildsInFlight::enter (size_t bytes)
{
    std::unique_lock<std::mutex> g (lock);
    // With nothing in flight even a build larger than the room enters, otherwise it would wait
    // forever. The second comparison rejects a sum that wrapped around size_t. Every enter needs a
    // leave with the same bytes, or the waiting builds may never wake.
    fits.wait (g, [&] { return held == 0 || (held + bytes <= room && held + bytes >= held); });
    held += bytes;
    most = std::max (most, held);
}

void MaskBuildsInFlight::leave (size_t bytes)
{
    {
        const std::lock_guard<std::mutex> g (lock);
        held -= std::min (held, bytes);
    }
    // All waiters are woken because they wait for different amounts: the one picked by a single
    // wake might not fit while another would.
    fits.notify_all();
}

size_t MaskBuildsInFlight::peak() const
{
    const std::lock_guard<std::mutex> g (lock);
    return most;
}
