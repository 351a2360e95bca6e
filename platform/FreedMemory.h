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
// for a walk started earlier that is still under way; the last one is waited for at exit.
void returnFreedMemoryAside();
} // namespace sx
