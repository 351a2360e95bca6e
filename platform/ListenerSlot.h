#pragma once
// One listener for reports that arrive on any thread (a failed save, a damaged file set aside):
// installing a new one, or none, waits for a call in progress, so that the one removed is never
// called afterwards.
#include <mutex>
#include <utility>

namespace sx
{
template <typename Listener> class ListenerSlot
{
public:
    void set (Listener newListener)
    {
        const std::lock_guard<std::mutex> guard (lock);
        listener = std::move (newListener);
    }

    // Calls the listener, when there is one, while no other call runs.
    template <typename... Args> void call (Args&&... args)
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (listener)
            listener (std::forward<Args> (args)...);
    }

private:
    std::mutex lock;
    Listener listener;
};
} // namespace sx
