#include "imaging/kernels/ParallelPieces.h"

#include "imaging/kernels/ParallelFor.h"

#include <algorithm>
#include <atomic>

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
    const int pieces = static_cast<int> (std::clamp<long long> (
        byLength, 1, static_cast<long long> (threads) * std::max (1, piecesPerThread)));
    if (pieces == 1 || threads == 1)
    {
        fn (begin, end);
        return;
    }
    std::atomic<int> next{0};
    parallelFor (0, std::min (pieces, threads), 1,
                 [&] (int, int)
                 {
                     for (int p = next++; p < pieces; p = next++)
                         fn (static_cast<int> (begin + count * p / pieces),
                             static_cast<int> (begin + count * (p + 1) / pieces));
                 });
}
} // namespace sx
