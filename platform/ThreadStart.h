#pragma once
// The one road by which the program starts threads of its own, where the process may be at a
// thread limit (the per-user limit or a control group's reached, no room for another stack) or
// short of memory for the thread's own state: std::thread and std::async throw then
// (std::system_error, std::bad_alloc). The caller gets either the work under way on a thread of its
// own, or nothing started with its work not run, and decides what becomes of that work: done on a
// thread that exists, or told to the person and given up. A refusal is logged, with what the
// thread was for. Every start of the program's goes through here; the framework's own threads
// (juce::Thread, whose startThread returns false when refused) are checked where they start.
#include <functional>
#include <future>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace sx
{
// A thread running body, or an empty std::thread when none can be started (body is then never
// run and goes here). what names the thread's work for the log ("the photo's temporary file").
std::thread startThreadIfPossible (const char* what, std::function<void()> body);

// Logs that no thread could be started for what, and why.
void noteRefusedStart (const char* what, const char* why);

// Work whose result is waited for later, done meanwhile on a thread of its own: its result (or what
// it threw) through the future, whose destructor waits for it. An empty future (not valid()) when no
// thread can be started: whoever wants the result makes it where it is needed.
template <typename Work>
auto startAside (const char* what, Work&& work) -> std::future<std::invoke_result_t<std::decay_t<Work>>>
{
    try
    {
        return std::async (std::launch::async, std::forward<Work> (work));
    }
    catch (const std::system_error& refused)
    {
        noteRefusedStart (what, refused.what());
    }
    catch (const std::bad_alloc&)
    {
        noteRefusedStart (what, "there is not enough memory for it");
    }
    return {};
}
} // namespace sx
