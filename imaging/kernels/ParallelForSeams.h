#pragma once
// Tests: the kernels' threads made to fail as on a machine short of threads or of memory. The
// product never calls this; its worker pool is made with the defaults on first use, and makes its
// workers when parallel work first asks for them.
#include <functional>
#include <thread>

namespace sx
{
struct ParallelSeams
{
    // The worker pool's threads; below 0, the machine's hardware concurrency less one.
    int workers = -1;
    // Starts a thread that runs the function (sx::startThreadIfPossible when empty), and throws as std::thread
    // does (std::system_error) when it cannot make one. The pool's threads and parallelInvoke's
    // second thread start here.
    std::function<std::thread (std::function<void()>)> startThread;
    // Called as each job of parallelFor's batch is queued, under the pool's lock: what it throws
    // (std::bad_alloc, as an allocation of the queue would) stops the queueing.
    std::function<void()> queueing;
    // How many more threads the process may start, up to the number asked (sx::threadsLeftToStart when
    // empty): the pool leaves some of them to others.
    std::function<int (int)> threadsLeft;
};

// Makes the worker pool again with seams, once the old pool's threads have ended; ParallelSeams{}
// gives the product's pool back. Call it while no parallel work runs.
void remakeWorkerPoolForTests (ParallelSeams seams);
} // namespace sx
