#include "frame/PhotoSaveQueue.h"

#include "imaging/SxImageRgbaBytes.h"
#include "platform/ProcessExit.h"
#include "platform/ThreadStart.h"

#include <exception>
#include <new>
#include <memory>

PhotoSaveQueue::PhotoSaveQueue() = default;

PhotoSaveQueue::~PhotoSaveQueue()
{
    waitUntilIdle (-1);
}

void PhotoSaveQueue::save (SxImageRgbaBytes* picture, const juce::File& target,
                           const sx::PhotoEncodeSettings& settings, Completion done)
{
    {
        std::lock_guard<std::mutex> guard (lock);
        ++pending;
    }
    // Every road that ends the process waits for the file (sx::exitProcess), from the moment it is
    // queued.
    auto writing = std::make_shared<sx::FileWriteInProgress>();
    std::function<void()> write =
        [this, picture, target, settings, done = std::move (done), writing]() mutable
    {
        juce::String error;
        try
        {
            if (picture == nullptr)
                error = "There is no picture to save.";
            else if (!sx::savePhotoFile (*picture, target, settings, error) && error.isEmpty())
                error = "The file could not be written.";
        }
        // Never out of the writer's thread, which would end the program: the save is told.
        catch (const std::bad_alloc&)
        {
            error = "There is not enough memory to write it.";
        }
        catch (const std::exception&)
        {
            error = "The file could not be written.";
        }
        if (picture != nullptr)
            picture->release();
        if (done)
            juce::MessageManager::callAsync ([done, target, error] { done (target, error); });
        writing.reset();
        std::lock_guard<std::mutex> guard (lock);
        if (--pending == 0)
            idle.notify_all();
    };
    // Each save on a thread of its own, which touches nothing of the queue once the count is down;
    // without a thread to be had the photo is written here, before the call returns.
    if (auto writer = sx::startThreadIfPossible ("a saved photo", write); writer.joinable())
        writer.detach();
    else
        write();
}

int PhotoSaveQueue::getPendingCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return pending;
}

bool PhotoSaveQueue::waitUntilIdle (int timeoutMs)
{
    std::unique_lock<std::mutex> guard (lock);
    if (timeoutMs < 0)
    {
        idle.wait (guard, [this] { return pending == 0; });
        return true;
    }
    return idle.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return pending == 0; });
}

PhotoSaveQueue& photoSaveQueue()
{
    static PhotoSaveQueue queue;
    return queue;
}
