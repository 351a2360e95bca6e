#pragma once
// The one wait of the tests: polls a condition until it holds or a limit passes, the limit scaled
// for the sanitizer runs (support/TestTimeouts.h); without a limit given, the shared hang limit. On the
// message thread the message loop runs between polls, so that the windows of a program under test keep
// drawing and taking input while the test waits; on any other thread the thread sleeps.
#include "support/TestTimeouts.h"

#include <functional>

namespace sxtest
{
// True as soon as the condition holds; false when it still does not after timeoutMs (scaled), or
// as soon as a program the test started has ended while the test did not wait for its end
// (support/ProcessLaunch.h): what the wait is for will not come from it any more. The first wait
// that sees such an end fails the test with how the program ended and the end of its output.
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = hangLimitMs, int pollMs = 20);

// The same wait, blind to programs that have ended: for a wait on a program's own end.
bool waitUntilIgnoringEndedPrograms (const std::function<bool()>& condition, int timeoutMs = hangLimitMs,
                                     int pollMs = 20);

// Does the action until the condition holds, as a person tries again when nothing happened (an
// event may be lost while a window comes up or goes): true as soon as it holds, false when it
// still does not after timeoutMs (scaled). Each try waits longer for the condition than the one
// before (firstWaitMs, twice that, ... up to 16 s or firstWaitMs, whichever is longer), so that a
// busy machine that acts on a try late is not sent the next one at once.
bool retryUntil (const std::function<void()>& action, const std::function<bool()>& condition,
                 int firstWaitMs = 3000, int timeoutMs = hangLimitMs);
} // namespace sxtest
