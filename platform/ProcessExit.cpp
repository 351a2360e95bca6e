/*
 * Counts the writes in progress under one mutex and holds a quit back until the count is zero.
 * Each guard object adds one for its lifetime, and the last to go wakes the waiters.
 */
#include "platform/ProcessExit.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace sx
{
namespace
{
std::mutex writesLock;
std::condition_variable writesDone;
int writesRunning = 0;
} // namespace

FileWriteInProgress::FileWriteInProgress()
{
    std::lock_guard<std::mutex> guard (writesLock);
    ++writesRunning;
}

FileWriteInProgress::~FileWriteInProgress()
{
    std::lock_guard<std::mutex> guard (writesLock);
    if (--writesRunning == 0)
        writesDone.notify_all();
}

int filesBeingWritten()
{
    std::lock_guard<std::mutex> guard (writesLock);
    return writesRunning;
}

bool waitForFileWrites (int timeoutMs)
{
    std::unique_lock<std::mutex> guard (writesLock);
    if (timeoutMs < 0)
    {
        writesDone.wait (guard, [] { return writesRunning == 0; });
        return true;
    }
    return writesDone.wait_for (guard, std::chrono::milliseconds (timeoutMs),
                                [] { return writesRunning == 0; });
}

void exitProcess (int status)
{
    // There is no overall limit: each two seconds without success prints the count and waits
    // again. The wait has released the lock by then, so filesBeingWritten can take it.
    while (!waitForFileWrites (2000))
        std::fprintf (stderr, "Waiting for %d file(s) still being written before quitting\n",
                      filesBeingWritten());
    std::fflush (stdout);
    std::fflush (stderr);
    std::_Exit (status);
}
} // namespace sx
