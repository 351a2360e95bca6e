#include "platform/ChildStart.h"

#include <csignal>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

extern char** environ;

namespace sx
{
namespace
{
// The kernel's signals, 1 to 64, and the size of its signal set.
constexpr int kKernelSignals = 64;
constexpr size_t kKernelSignalSetBytes = kKernelSignals / 8;
} // namespace

pid_t startProgram (const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return -1;
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init (&attributes) != 0)
        return -1;
    // Every bit set: sigfillset leaves out the C library's own two signals (32 and 33), which its
    // spawn then hands on ignored unless they are named here.
    sigset_t every, none;
    std::memset (&every, 0xff, sizeof (every));
    sigemptyset (&none);
    ::posix_spawnattr_setsigdefault (&attributes, &every);
    ::posix_spawnattr_setsigmask (&attributes, &none);
    ::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    if (::posix_spawnp (&child, argv[0], nullptr, &attributes, argv.data(), environ) != 0)
        child = -1;
    ::posix_spawnattr_destroy (&attributes);
    return child;
}

void resetSignalsForNewProgram() noexcept
{
    // The kernel's call, as the C library's sigaction refuses its own two signals, which this
    // process may have been started with ignored. All zero is the default handling, no flags and
    // an empty mask, whatever the layout; SIGKILL and SIGSTOP refuse the change and are never
    // ignored.
    const unsigned char defaultHandling[64] = {};
    for (int signal = 1; signal <= kKernelSignals; ++signal)
        ::syscall (SYS_rt_sigaction, signal, defaultHandling, nullptr, kKernelSignalSetBytes);
    sigset_t none;
    sigemptyset (&none);
    ::pthread_sigmask (SIG_SETMASK, &none, nullptr);
}

void resetSignalsInForkedChildren()
{
    static std::once_flag registered;
    std::call_once (registered,
                    [] { ::pthread_atfork (nullptr, nullptr, [] { resetSignalsForNewProgram(); }); });
}
} // namespace sx
