#pragma once
// Large pages behind big buffers.
#include <cstddef>

namespace sx
{
// Asks the system for large pages behind a big buffer that is about to be filled: one page fault
// per 2 MB instead of one per 4 KB. Only a hint, about the whole 2 MB pages inside the buffer; the
// buffer's contents and use do not change. Small buffers are left alone.
void adviseLargePages (void* data, size_t size);
} // namespace sx
