#pragma once
// A step of the program under test (a project read or save) held on its thread until the test
// lets it go: the thread calls holdHere, the test waits for isHeld, acts, then calls release.
#include <condition_variable>
#include <mutex>

namespace sxtest
{
class HeldRead
{
public:
    void holdHere()
    {
        std::unique_lock<std::mutex> guard (lock);
        held = true;
        wake.notify_all();
        wake.wait (guard, [this] { return letGo; });
    }
    bool isHeld()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return held;
    }
    void release()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            letGo = true;
        }
        wake.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable wake;
    bool held = false, letGo = false;
};
} // namespace sxtest
