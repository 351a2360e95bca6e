#pragma once
// Limits of tests that wait for a condition, multiplied by SX_TEST_TIME_SCALE (a whole number,
// default 1). The sanitizer runs set it: their programs run several times slower, and a limit that
// is generous for the release build is then too short on a small, busy machine. Waits end as soon
// as their condition holds, so a larger limit costs nothing when all is well.
#include <cstdlib>

namespace sxtest
{
inline int scaledTimeout (int milliseconds)
{
    const char* scale = std::getenv ("SX_TEST_TIME_SCALE");
    const long factor = scale != nullptr ? std::strtol (scale, nullptr, 10) : 1;
    return factor > 1 && factor < 100 ? milliseconds * static_cast<int> (factor) : milliseconds;
}
} // namespace sxtest
