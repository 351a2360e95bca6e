/*
 * Keeps one process-wide set of names behind a mutex and hands out copies, so no reference escapes
 * the lock.
 */
#include "platform/HostNames.h"

#include <mutex>

namespace sx
{
namespace
{
std::mutex namesLock;
HostNames& current()
{
    static HostNames names;
    return names;
}
} // namespace

HostNames hostNames()
{
    std::lock_guard<std::mutex> g (namesLock);
    return current();
}

void setHostNames (const HostNames& names)
{
    std::lock_guard<std::mutex> g (namesLock);
    current() = names;
}
} // namespace sx
