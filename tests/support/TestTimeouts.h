#pragma once
// Limits of tests that wait for a condition, multiplied by SX_TEST_TIME_SCALE (a whole number,
// default 1). The sanitizer runs set it: their programs run several times slower, and a limit that
// is generous for the release build is then too short on a small, busy machine. Waits end as soon
// as their condition holds, so a larger limit costs nothing when all is well.
#include <cstdlib>

namespace sxtest
{
// The limit of every wait for something that will happen (a window opening, typed text arriving,
// a render finishing): not a measure of speed, only the point where a hung program's test gives
// up, so that a busy or slow machine never fails a test. Waits that watch for something that must
// NOT happen are short observations and take their own, short times.
constexpr int hangLimitMs = 60000;

inline int scaledTimeout (int milliseconds)
{
    const char* scale = std::getenv ("SX_TEST_TIME_SCALE");
    const long factor = scale != nullptr ? std::strtol (scale, nullptr, 10) : 1;
    return factor > 1 && factor < 100 ? milliseconds * static_cast<int> (factor) : milliseconds;
}
} // namespace sxtest
