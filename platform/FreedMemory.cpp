#include "platform/FreedMemory.h"
#include "platform/ThreadStart.h"

#include <malloc.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace sx
{
void returnFreedMemory()
{
    ::malloc_trim (0);
}

void limitAllocatorArenas()
{
    ::mallopt (M_ARENA_MAX, kAllocatorArenas);
}

namespace
{
// The thread of the last walk started aside, joined before the next and at exit.
struct WalkAside
{
    std::mutex lock;
    std::thread walk;
    ~WalkAside()
    {
        if (walk.joinable())
            walk.join();
    }
};
} // namespace

void returnFreedMemoryAside()
{
    static WalkAside aside;
    const std::lock_guard<std::mutex> guard (aside.lock);
    if (aside.walk.joinable())
        aside.walk.join();
    // When no thread can be made the walk is given up: the caller must not wait for it, and the
    // memory stays with the allocator for the program's next use, or the next walk.
    aside.walk = startThreadIfPossible ("the return of freed memory", returnFreedMemory);
}
} // namespace sx
