#pragma once
// Room for more threads under the per-user limit on tasks (RLIMIT_NPROC, `ulimit -u`) and the task
// limits of the process's control groups (pids.max: systemd's TasksMax, a container's limit).
//
// The system counts every thread and process of the user's against that limit, not only this
// program's, and refuses a thread start past it (EAGAIN); root's own processes and processes with
// CAP_SYS_ADMIN or CAP_SYS_RESOURCE are never refused. A user's limit is finite on most systems (a
// few thousand to a hundred thousand tasks), so the count is asked of the system only when the
// limit is near: the tasks of the whole system (/proc/loadavg) bound the user's, and only when
// they leave less room than asked for are the user's own counted (each process's status under
// /proc, some milliseconds on a busy desktop).
//
// A control group's limit counts the tasks of every process in the group and below it, root's too;
// the process's group and each group above it may have one, in the unified hierarchy (cgroup v2)
// and in the pids controller's (v1), wherever they are mounted (/proc/self/mountinfo).
//
// Threads of other programs start and end meanwhile: the answer says how things stood when asked.
#include <string>

namespace sx
{
// The threads the user may start that work able to run on fewer threads (the kernels' pool, an
// OpenMP team) leaves to others: the framework's timer thread, GLib's worker, the hand-over's
// listener and a render's thread.
inline constexpr int kThreadsLeftForOthers = 4;

// How many more threads this process may start, up to wanted (at least 0): wanted when the limits
// are far or do not apply, fewer as one nears, 0 once one is reached.
int threadsLeftToStart (int wanted);

// The tasks the control groups allow still, the least over the groups that limit them (their
// pids.max less pids.current), or -1 when none does: from the text of /proc/self/cgroup and of
// /proc/self/mountinfo, the groups' files read where these mount them. Parts for tests.
long long tasksLeftInGroups (const std::string& groupsText, const std::string& mountsText);
long long tasksLeftInGroups();

// Whether n threads could be made a moment ago: makes them, lets them end at once and returns
// once the system has counted them off, so that as many starts after it find their room. For a
// library that ends the process when it cannot make a thread it needs (GLib's), called before
// the call that makes the library start that thread.
bool roomForThreads (int n);

// Whether a thread of this process has the name (as its start gave it, at most 15 bytes): how the
// program sees the threads that libraries start for themselves.
bool processHasThreadNamed (const char* name);
} // namespace sx
