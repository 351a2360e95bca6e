#pragma once
// Memory that the program has freed but the allocator still holds.

namespace sx
{
// Gives the pages of freed heap blocks back to the system. The allocator keeps the blocks of
// freed buffers below its (growing) mapping threshold for reuse, and their pages stay resident;
// call this before a step that needs much memory at once, after the buffers of the earlier steps
// have gone. It costs a walk over the allocator's free lists; nothing that is in use moves.
void returnFreedMemory();

// The same on a thread of its own, for a caller that must not wait: after a large document has
// gone the walk takes a good part of a second (the system takes back every page). It waits only
// for a walk started earlier that is still under way; the last one is waited for at exit. When no
// thread can be made, the walk is given up.
void returnFreedMemoryAside();

// Keeps the allocator's heaps to kAllocatorArenas for all threads together, rather than one more
// for each thread that allocates beside another (up to eight per core). Work split across the
// kernels' worker threads (mask builds side by side, each decoding a picture of several MB and
// letting it go) otherwise leaves each worker's heap holding the blocks it freed, resident: on a
// board of 50 library objects that was 100 to 150 MB beyond what the board holds. Call it first
// thing in the process, before other threads start.
inline constexpr int kAllocatorArenas = 2;
void limitAllocatorArenas();
} // namespace sx
