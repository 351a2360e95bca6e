#pragma once
// How freed memory goes back to the system.

namespace sx
{
// Keeps blocks of a few megabytes that the process frees for its next allocations instead of
// handing them back to the system at once. A render makes and frees many planes of that size; a
// plane on fresh pages pays one page fault per 4 KB when it is first written, which on some
// machines costs more than the filtering itself. Blocks of 32 MB and more still come from and go
// back to the system directly, and free memory above 64 MB at the top of the heap is still
// returned. Call early; calling again changes nothing.
void keepFreedMemoryForReuse();
} // namespace sx
