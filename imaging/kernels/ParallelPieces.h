#pragma once
// Splitting a kernel's rows into more pieces than there are threads: each thread takes the next
// piece until none is left, so a thread that is held up (another process on its core, a slower
// piece) delays only the piece it has, not a fixed share of the work.
#include <functional>

namespace sx
{
// Calls fn (first, end) for contiguous pieces that together cover [begin, end) once, each at least
// minChunk long (except when the range is shorter), about piecesPerThread of them per thread of
// parallelFor. Pieces run on any thread and in any order; fn must give the same result for any
// split. Nested inside parallelFor work, everything runs on the calling thread.
void parallelPieces (int begin, int end, int minChunk, const std::function<void (int, int)>& fn,
                     int piecesPerThread = 4);
} // namespace sx
