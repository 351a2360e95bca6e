#pragma once
// What the process maps now (VmSize, as an address-space limit counts it), for the tests that set a
// limit some room above it in a child process.
#include <cstddef>
#include <cstdio>

namespace sxtest
{
inline size_t mappedBytesNow()
{
    long kb = 0;
    if (FILE* status = std::fopen ("/proc/self/status", "r"))
    {
        char line[256];
        while (std::fgets (line, sizeof line, status) != nullptr)
            if (std::sscanf (line, "VmSize: %ld kB", &kb) == 1)
                break;
        std::fclose (status);
    }
    return static_cast<size_t> (kb) << 10;
}
} // namespace sxtest
