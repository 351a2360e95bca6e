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
} // namespace sx
