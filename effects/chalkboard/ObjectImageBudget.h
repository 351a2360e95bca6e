#pragma once
// The working images of a board's placed objects that can be made again (their chalk and edge
// masks, and the pictures they decode or draw again: SxChalkboardFunItem::workingImageBytes) are
// held within one budget for all the objects together, whatever their number and size. The effect
// builds masks while they fit and puts off the builds that do not; a render makes what it draws
// and lets go after drawing what does not fit, in batches of objects drawn in list order, so that
// the board is the same bytes as when every object held everything. The objects a render keeps
// images for stay the same from one render to the next: the first in the list, and the last drawn.
//
// Outside the budget: the paint layers and erase masks (what the person painted, made by strokes
// only), and the pictures that cannot be made again (the photo that photo objects share, a photo
// added to the board in this session).
//
// Everything here runs under the effect's render lock.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class SxFunItem;
class SxChalkboardFunItem;

// The budget of the effect's objects' working images: 1.5 GB. A board of as many objects as a
// board holds, made by hand (text bubbles of both line styles and some clip art, 2.7 and 0.4 MB of
// masks each), holds about 1.1 GB of masks: they all stay from one render to the next.
inline constexpr size_t kObjectImageBudgetBytes = size_t (3) << 29;

class ObjectImageBudget
{
public:
    // What the chalk objects among items hold now (a picture shared by several counts once),
    // against limit bytes.
    ObjectImageBudget (const std::vector<SxFunItem*>& items, size_t limit);

    size_t held() const { return heldBytes; }
    bool over() const { return heldBytes > limit; }

    // Counts an object's images again after they changed; before: its workingImageBytes then.
    void recount (const SxChalkboardFunItem& item, size_t before);
    // Counts bytes of images about to be made.
    void add (size_t bytes) { heldBytes += bytes; }
    // Sets bytes of the limit aside (for what mask builds hold while they run): what is counted from
    // then on fits within the rest.
    void setAside (size_t bytes) { limit -= std::min (limit, bytes); }

    // Whether bytes more fit within the limit once pictures are let go (all but keep's; those of
    // objects whose masks are built first).
    bool makeRoom (size_t bytes, const SxChalkboardFunItem* keep);

    // While over the limit, lets go of what this render needs no more: the pictures (every mask of
    // the render is built by now), then the masks of the objects it does not draw, least recently
    // drawn first. Never the masks of the objects in keep.
    void letGoUnneeded (const std::function<bool (const SxChalkboardFunItem&)>& draws,
                        const std::vector<SxChalkboardFunItem*>& keep);

    // While over the limit, once the objects of a batch were drawn in pass: lets go of the masks
    // made again in this pass, then of the masks drawn in it, then of any, later in the list first.
    void letGoDrawn (uint64_t pass);

private:
    template <typename Test> void letGoMasksWhere (Test test);

    std::vector<SxChalkboardFunItem*> objects; // the chalk objects, in list order
    size_t limit, heldBytes = 0;
};

// The bytes of the object's picture that a mask build would make again (its pixels let go).
size_t picturePixelsToMake (const SxChalkboardFunItem& item);

// What mask builds run side by side hold while they run (their working planes and the pictures they
// make, SxChalkboardFunItem::maskBuildScratchBytes), held within the room the budget leaves once
// the objects' images (with the masks the builds make) are counted: a build enters once what the
// builds in flight hold and its own fit there, or runs alone when nothing is in flight, and waits
// meanwhile. The effect sets room for as many builds as run at once aside from the budget before
// it counts the masks, so that they run side by side on a board whose masks fill most of it. Any
// thread.
class MaskBuildsInFlight
{
public:
    explicit MaskBuildsInFlight (size_t roomBytes) : room (roomBytes) {}
    // Waits until bytes fit (or nothing is in flight), then counts them.
    void enter (size_t bytes);
    void leave (size_t bytes);
    // The most the builds held at once (for tests).
    size_t peak() const;

private:
    size_t room, held = 0, most = 0;
    mutable std::mutex lock;
    std::condition_variable fits;
};
