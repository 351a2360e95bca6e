// The allocator's heaps held to a few for all threads: work split across many threads, each
// making and letting go blocks of several MB as a mask build decodes its picture, leaves no heap
// per thread holding what it freed.
#include "platform/FreedMemory.h"
#include "support/RefusedThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The number of heaps the allocator has made, from its own report.
int allocatorHeaps()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream (&text, &size);
    if (out == nullptr)
        return -1;
    malloc_info (0, out);
    std::fclose (out);
    int heaps = 0;
    for (const char* at = text; (at = std::strstr (at, "<heap nr=")) != nullptr; ++at)
        ++heaps;
    std::free (text);
    return heaps;
}

// In a process of its own (the limit holds for a whole process, from its start): eight threads,
// all alive at once, each make, fill and let go blocks of 9 MB; the process's exit status is the
// heaps made. (Threads that end before others start would hand their heaps on.)
int heapsAfterThreadsInAChild (bool limited)
{
    const pid_t child = fork();
    if (child == 0)
    {
        if (limited)
            sx::limitAllocatorArenas();
        // One block made and let go first raises the allocator's mapping threshold past its size,
        // so that the threads' blocks come from heaps, as they do in a long-running program.
        std::free (std::malloc (9u << 20));
        std::atomic<int> holding{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back (
                [&holding]
                {
                    for (int round = 0; round < 3; ++round)
                    {
                        auto* block = static_cast<char*> (std::malloc (9u << 20));
                        std::memset (block, round, 9u << 20);
                        if (round == 0)
                        {
                            // Every thread holds a block before any lets one go.
                            ++holding;
                            while (holding.load() < 8)
                                std::this_thread::yield();
                        }
                        std::free (block);
                    }
                });
        for (auto& thread : threads)
            thread.join();
        _exit (allocatorHeaps());
    }
    int status = 0;
    waitpid (child, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SX_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SX_SANITIZER_ALLOCATOR 1
#endif
#endif

TEST (FreedMemory, ThreadsShareAFewHeaps)
{
#ifdef SX_SANITIZER_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator has heaps of its own";
#endif
    const int limited = heapsAfterThreadsInAChild (true);
    EXPECT_GE (limited, 1);
    EXPECT_LE (limited, sx::kAllocatorArenas);
    EXPECT_GT (heapsAfterThreadsInAChild (false), sx::kAllocatorArenas)
        << "a heap per thread without the limit";
}

// With no thread to be had (the per-user thread limit reached) a walk aside is given up: its
// caller, the window's thread, neither waits for it nor fails, and a later walk is made.
TEST (FreedMemory, AWalkAsideWithoutAThreadIsGivenUp)
{
    {
        const sxtest::RefusedThreads refused;
        EXPECT_NO_THROW (sx::returnFreedMemoryAside());
        EXPECT_EQ (sxtest::RefusedThreads::refusedSoFar(), 1);
    }
    sx::returnFreedMemoryAside();
}
