/*
 * Cuts a range into more pieces than threads and lets the threads draw piece numbers from one
 * shared atomic counter. Row passes choose their piece length from the bytes per row; block copies
 * and clears are first turned into rows, then back into byte offsets.
 */
#include "imaging/kernels/ParallelPieces.h"

#include "imaging/kernels/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace sx
{
void parallelPieces (int begin, int end, int minChunk, const std::function<void (int, int)>& fn,
                     int piecesPerThread)
{
    const long long count = static_cast<long long> (end) - begin;
    if (count <= 0)
        return;
    const int threads = parallelThreadCount();
    const long long byLength = count / std::max (1, minChunk);
    // With 100 items, minChunk 10 and 8 threads, byLength 10 is below 8 * 4, so 10 pieces result.
    const int pieces = static_cast<int> (std::clamp<long long> (
        byLength, 1, static_cast<long long> (threads) * std::max (1, piecesPerThread)));
    if (pieces == 1 || threads == 1)
    {
        fn (begin, end);
        return;
    }
    std::atomic<int> next{0};
    // The range handed in is ignored: each call draws pieces until none is left, so a nested call,
    // run inline once, still covers everything.
    parallelFor (0, std::min (pieces, threads), 1,
                 [&] (int, int)
                 {
                     for (int p = next++; p < pieces; p = next++)
                         fn (static_cast<int> (begin + count * p / pieces),
                             static_cast<int> (begin + count * (p + 1) / pieces));
                 });
}

void parallelRows (int rows, size_t rowBytes, const std::function<void (int, int)>& fn)
{
    constexpr size_t kMinPieceBytes = size_t (1) << 18;
    // Rows of 16000 bytes give 16; rows above 256 KB give 0, which the clamp raises to 1.
    const size_t minRows = kMinPieceBytes / std::max<size_t> (1, rowBytes);
    parallelPieces (0, rows, static_cast<int> (std::clamp<size_t> (minRows, 1, 1u << 30)), fn);
}

namespace
{
// A block as whole rows of rowBytes (the last one shorter), for parallelRows.
template <typename Fn> void forBlockRows (size_t bytes, size_t rowBytes, Fn&& fn)
{
    rowBytes = std::max<size_t> (1, rowBytes);
    const size_t rows = (bytes + rowBytes - 1) / rowBytes;
    if (rows == 0)
        return;
    // Row numbers must fit an int, so such a block is done in one call on the caller.
    if (rows > (1u << 30))
        return fn (size_t (0), bytes);
    parallelRows (static_cast<int> (rows), rowBytes,
                  [&] (int r0, int r1)
                  {
                      const size_t b0 = static_cast<size_t> (r0) * rowBytes;
                      // The last row may be short: 1000 bytes in rows of 300 make rows 2 to 4
                      // cover 400 bytes, not 600.
                      fn (b0, std::min (bytes, static_cast<size_t> (r1) * rowBytes) - b0);
                  });
}
} // namespace

void parallelCopy (void* destination, const void* source, size_t bytes, size_t rowBytes)
{
    forBlockRows (bytes, rowBytes,
                  [&] (size_t first, size_t count)
                  {
                      std::memcpy (static_cast<char*> (destination) + first,
                                   static_cast<const char*> (source) + first, count);
                  });
}

void parallelZero (void* destination, size_t bytes, size_t rowBytes)
{
    forBlockRows (bytes, rowBytes, [&] (size_t first, size_t count)
                  { std::memset (static_cast<char*> (destination) + first, 0, count); });
}
} // namespace sx
