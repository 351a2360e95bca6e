#pragma once
// Starting a thread where the process may be at its thread limit (the per-user limit reached, no
// room for another stack), as std::thread throws std::system_error then. The caller gets either a
// running thread, to join or detach as any std::thread, or an empty one (not joinable) with its
// work not run, and decides what becomes of that work: done on a thread that exists, or told to
// the person and given up. A refusal is logged, with what the thread was for.
//
// For a juce::Thread, whose startThread returns false when refused, nothing is needed here.
#include <functional>
#include <thread>

namespace sx
{
// A thread running body, or an empty std::thread when none can be started (body is then never
// run and goes here). what names the thread's work for the log ("the photo's temporary file").
std::thread startThreadIfPossible (const char* what, std::function<void()> body);
} // namespace sx
