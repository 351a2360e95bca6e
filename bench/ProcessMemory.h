#pragma once
// The benchmark process's own memory, from /proc/self: resident kilobytes by the status file's
// field ("VmRSS:" now, "VmHWM:" the peak), and the peak set back to what is resident now.
#include <fstream>
#include <string>

inline long residentKilobytes (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind (field, 0) == 0)
            return std::stol (line.substr (std::string (field).size()));
    return 0;
}

inline void resetPeakMemory()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}
