#pragma once
// The one wait of the tests: polls a condition until it holds or a limit passes, the limit scaled
// for the sanitizer runs (support/TestTimeouts.h). On the message thread the message loop runs
// between polls, so that the windows of a program under test keep drawing and taking input while
// the test waits; on any other thread the thread sleeps.
#include <functional>

namespace sxtest
{
// True as soon as the condition holds; false when it still does not after timeoutMs (scaled).
bool waitUntil (const std::function<bool()>& condition, int timeoutMs, int pollMs = 20);
} // namespace sxtest
