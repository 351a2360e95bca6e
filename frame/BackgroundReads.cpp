#include "frame/BackgroundReads.h"

#include <juce_events/juce_events.h>

BackgroundReads::BackgroundReads() : shared (std::make_shared<Shared>()) {}

BackgroundReads::~BackgroundReads()
{
    shared->alive = false;
    shared->latest.fetch_add (1);
    for (auto& read : running)
        if (read.thread.joinable())
            read.thread.join();
}

void BackgroundReads::start (std::function<Finish()> read)
{
    joinFinished();
    const unsigned serial = shared->latest.fetch_add (1) + 1;
    reading = true;
    auto done = std::make_shared<std::atomic<bool>> (false);
    running.push_back (
        {std::thread (
             [this, shared = shared, serial, done, read = std::move (read)]
             {
                 if (shared->latest.load() == serial)
                 {
                     Finish finish = read();
                     juce::MessageManager::callAsync (
                         [this, shared, serial, finish = std::move (finish)]
                         {
                             // On the message thread, where this object goes: alive says it is
                             // still there.
                             if (!shared->alive || shared->latest.load() != serial)
                                 return;
                             reading = false;
                             if (finish)
                                 finish();
                         });
                 }
                 done->store (true);
             }),
         done});
}

void BackgroundReads::forget()
{
    shared->latest.fetch_add (1);
    reading = false;
}

void BackgroundReads::joinFinished()
{
    for (auto it = running.begin(); it != running.end();)
    {
        if (it->done->load())
        {
            it->thread.join();
            it = running.erase (it);
        }
        else
            ++it;
    }
}
