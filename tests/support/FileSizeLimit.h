#pragma once
// A disk that fills up, without mounting anything: while a FileSizeLimit lives, no file of this
// process may grow past the given size. A write that reaches across the limit is cut short (the
// system writes the part below it and returns the shorter count), one that starts at the limit
// fails with EFBIG; SIGXFSZ is ignored meanwhile so that the process lives on.
#include <csignal>
#include <cstdint>
#include <vector>

#include <sys/resource.h>

namespace sxtest
{
class FileSizeLimit
{
public:
    explicit FileSizeLimit (int64_t bytes)
    {
        ok = ::getrlimit (RLIMIT_FSIZE, &saved) == 0;
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = static_cast<rlim_t> (bytes);
        ok = ok && ::setrlimit (RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }
    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

    bool isSet() const { return ok; }

private:
    rlimit saved{};
    void (*previousHandler) (int) = SIG_DFL;
    bool ok = false;
};

// The limits worth trying for a file of size bytes: a sweep of about 16 steps from an empty file,
// every step bytes over its last tail bytes (where the final buffered writes land), and the size
// itself and one more.
inline std::vector<int64_t> fillLevels (int64_t size, int64_t tail, int64_t step)
{
    std::vector<int64_t> levels;
    const int64_t sweep = size / 16 > 0 ? size / 16 : 1;
    for (int64_t level = 0; level < size - tail; level += sweep)
        levels.push_back (level);
    for (int64_t level = size - tail > 0 ? size - tail : 0; level < size; level += step)
        levels.push_back (level);
    levels.push_back (size - 1);
    levels.push_back (size);
    levels.push_back (size + 1);
    return levels;
}
} // namespace sxtest
