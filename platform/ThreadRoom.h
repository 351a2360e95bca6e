#pragma once
// Room for more threads under the per-user limit on tasks (RLIMIT_NPROC, `ulimit -u`).
//
// The system counts every thread and process of the user's against that limit, not only this
// program's, and refuses a thread start past it (EAGAIN); root's own processes and processes with
// CAP_SYS_ADMIN or CAP_SYS_RESOURCE are never refused. A user's limit is finite on most systems (a
// few thousand to a hundred thousand tasks), so the count is asked of the system only when the
// limit is near: the tasks of the whole system (/proc/loadavg) bound the user's, and only when
// they leave less room than asked for are the user's own counted (each process's status under
// /proc, some milliseconds on a busy desktop).
//
// Threads of other programs start and end meanwhile: the answer says how things stood when asked.
namespace sx
{
// The threads the user may start that work able to run on fewer threads (the kernels' pool, an
// OpenMP team) leaves to others: the framework's timer thread, GLib's worker, the hand-over's
// listener and a render's thread.
inline constexpr int kThreadsLeftForOthers = 4;

// How many more threads this user may start, up to wanted (at least 0): wanted when the limit
// is far or does not apply, fewer as it nears, 0 once it is reached.
int threadsLeftForUser (int wanted);

// Whether n threads could be made a moment ago: makes them, lets them end at once and returns
// once the system has counted them off, so that as many starts after it find their room. For a
// library that ends the process when it cannot make a thread it needs (GLib's), called before
// the call that makes the library start that thread.
bool roomForThreads (int n);

// Whether a thread of this process has the name (as its start gave it, at most 15 bytes): how the
// program sees the threads that libraries start for themselves.
bool processHasThreadNamed (const char* name);
} // namespace sx
