#pragma once
// Thread starts refused on demand, as when the per-user thread limit is reached. Every test program
// has a pthread_create of its own (support/RefusedThreads.cpp), which std::thread, std::async,
// juce::Thread and the kernels' pool all reach; while a RefusedThreads lives, each start past the
// first `allowed` fails with EAGAIN and no thread is made. Starts made by a sanitizer's runtime
// go through the same function, so a refusal reaches them too. Any thread may make or end one; one
// at a time.
#include <atomic>

namespace sxtest
{
class RefusedThreads
{
public:
    explicit RefusedThreads (int allowed = 0);
    ~RefusedThreads();
    RefusedThreads (const RefusedThreads&) = delete;
    RefusedThreads& operator= (const RefusedThreads&) = delete;

    // The starts refused since this object was made.
    static int refusedSoFar();
    // The starts let through since this object was made (the allowed ones among them).
    static int startedSoFar();
};
} // namespace sxtest
