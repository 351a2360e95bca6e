#pragma once
// Splitting a kernel's rows into more pieces than there are threads: each thread takes the next
// piece until none is left, so a thread that is held up (another process on its core, a slower
// piece) delays only the piece it has, not a fixed share of the work.
#include <cstddef>
#include <functional>

namespace sx
{
// Calls fn (first, end) for contiguous pieces that together cover [begin, end) once, each at least
// minChunk long (except when the range is shorter), about piecesPerThread of them per thread of
// parallelFor. Pieces run on any thread and in any order; fn must give the same result for any
// split. Nested inside parallelFor work, everything runs on the calling thread.
void parallelPieces (int begin, int end, int minChunk, const std::function<void (int, int)>& fn,
                     int piecesPerThread = 4);

// parallelPieces over the rows [0, rows) of an image whose rows are rowBytes long, in pieces of at
// least about 256 KB: for the passes that only copy, fill or move bytes, where a smaller piece
// costs more to hand out than it takes to do.
void parallelRows (int rows, size_t rowBytes, const std::function<void (int, int)>& fn);

// std::memcpy / std::memset of a large block, in pieces of rows (as parallelRows) of `rowBytes`.
void parallelCopy (void* destination, const void* source, size_t bytes, size_t rowBytes);
void parallelZero (void* destination, size_t bytes, size_t rowBytes);
} // namespace sx
