#pragma once
// Room under the process's address-space limit (RLIMIT_AS, as `ulimit -v` sets it).
//
// Under such a limit every mapping fails once the limit is reached, the framework's too: its image
// and edge-table allocations then give null pointers without a word, and the program dies by a
// signal while drawing. So the program's own large work (pictures, planes, decoded photos) is let
// have only what leaves kAddressSpaceKeptForTheWindow unmapped: that work runs out first, is told
// ("Not Enough Memory"), and the window can always draw and tell it. Without a limit there is
// always room. Any thread; a few microseconds a call under a limit (the process's mappings are
// read from /proc).
//
// The room counts memory about to be freed (what a change gives back once it is made, as the board
// a new photo replaces) for the thread making the change, and keeps room set aside for work still
// to come (the board a render paints once its objects are built) from everyone else's.
#include <cstddef>

namespace sx
{
// What stays unmapped below the limit for the window: its drawing, an alert and the framework's
// own needs meanwhile.
inline constexpr size_t kAddressSpaceKeptForTheWindow = size_t (96) << 20;

// The process's address-space limit in bytes; 0 when there is none.
size_t addressSpaceLimit();

// Whether bytes more may be mapped for the program's own work now: true without a limit, else
// when what is mapped, the bytes and the window's room fit within the limit.
bool addressSpaceHasRoomFor (size_t bytes);

// While it lives, the bytes count as room on the thread that made it, within the limit itself: what
// the change this thread makes gives back once made. Never passes the limit.
class AddressSpaceAboutToBeFreed
{
public:
    explicit AddressSpaceAboutToBeFreed (size_t bytes);
    ~AddressSpaceAboutToBeFreed();
    AddressSpaceAboutToBeFreed (const AddressSpaceAboutToBeFreed&) = delete;
    AddressSpaceAboutToBeFreed& operator= (const AddressSpaceAboutToBeFreed&) = delete;

private:
    size_t bytes;
};

// While it lives, the bytes are kept unmapped beside the window's room, on every thread: room for
// work that comes once the work under way meanwhile is done. The room kept is given back when it
// ends.
class AddressSpaceSetAside
{
public:
    explicit AddressSpaceSetAside (size_t bytes);
    ~AddressSpaceSetAside();
    AddressSpaceSetAside (const AddressSpaceSetAside&) = delete;
    AddressSpaceSetAside& operator= (const AddressSpaceSetAside&) = delete;

private:
    size_t bytes;
};
} // namespace sx
