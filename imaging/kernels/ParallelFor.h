#pragma once
// Splitting kernel work across the machine's cores.
//
// parallelFor (begin, end, minChunk, fn) calls fn (chunkBegin, chunkEnd) over disjoint ranges that
// together cover [begin, end), on a process-wide pool of worker threads plus the calling thread,
// and returns when all chunks are done. Ranges are contiguous and at least minChunk long (except
// possibly the last); fewer than 2 * minChunk items run inline on the caller. fn must not depend on
// which thread or which chunk boundaries it gets if its result is to be independent of the thread
// count. Nested calls from inside fn run inline. An exception that escapes fn on any thread (an
// allocation that fails) ends only its chunk: the others run to their end, and the first such
// exception is thrown again on the caller once every chunk has ended. When the chunks cannot be
// handed to the workers (an allocation of the queue fails), the failure is thrown before any chunk
// has run. The pool makes its workers when parallel work first asks for them, as many as the
// machine has cores less one, but leaves a few of the threads the user may still start to the
// rest of the program (the per-user limit, platform/ThreadRoom.h): near the limit it makes fewer,
// or none. A pool that could make only some of its threads, or none, works with those it has, and
// tries again for the rest a few seconds later.
#include <functional>

namespace sx
{
void parallelFor (int begin, int end, int minChunk, const std::function<void (int, int)>& fn);

// Runs first and second, side by side when more than one thread is allowed: second on a thread of
// its own, whose parallelFor calls share the worker pool with those of first (on the caller).
// Returns when both are done. With one thread, or called from inside parallelFor work, first runs
// and then second, on the caller. Use it for two independent pieces of work that each split
// themselves with parallelFor but leave cores idle between their passes. An exception from either
// is passed on once both have ended. When no thread can be made for second, both run in turn on
// the caller, as with one thread.
void parallelInvoke (const std::function<void()>& first, const std::function<void()>& second);

// The number of threads parallelFor may use (the workers the pool has + the caller), once the pool
// has made the workers it may; 1 disables threading.
int parallelThreadCount();

// Limits the threads parallelFor uses from now on (1 = run everything on the caller). Values below 1
// restore the default (the machine's hardware concurrency). For tests and benchmarks.
void setParallelThreadLimit (int threads);
} // namespace sx
