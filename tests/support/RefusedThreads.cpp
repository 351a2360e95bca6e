#include "support/RefusedThreads.h"

#include <cerrno>

#include <dlfcn.h>
#include <pthread.h>

namespace
{
// -1 while starts are not refused; otherwise the starts still let through.
std::atomic<int> startsLeft{-1};
std::atomic<int> refusedStarts{0};
std::atomic<int> madeStarts{0};

using CreateFunction = int (*) (pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
} // namespace

// Under AddressSanitizer and ThreadSanitizer the runtime's own pthread_create is a weak alias of
// its interceptor, which this definition replaces: the interceptor is called in its place so that
// the sanitizer still sees every thread.
extern "C" int __interceptor_pthread_create (pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    __attribute__ ((weak));

namespace
{
CreateFunction realCreate()
{
    if (__interceptor_pthread_create != nullptr)
        return __interceptor_pthread_create;
    static const auto next = reinterpret_cast<CreateFunction> (::dlsym (RTLD_NEXT, "pthread_create"));
    return next;
}

bool refuseThisStart()
{
    int left = startsLeft.load();
    while (left >= 0)
    {
        if (left == 0)
            return true;
        if (startsLeft.compare_exchange_weak (left, left - 1))
            return false;
    }
    return false;
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) int
pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*body) (void*), void* argument)
{
    if (refuseThisStart())
    {
        refusedStarts.fetch_add (1);
        return EAGAIN;
    }
    const int result = realCreate() (thread, attributes, body, argument);
    if (result == 0)
        madeStarts.fetch_add (1);
    return result;
}

namespace sxtest
{
RefusedThreads::RefusedThreads (int allowed)
{
    refusedStarts = 0;
    madeStarts = 0;
    startsLeft = allowed < 0 ? 0 : allowed;
}

RefusedThreads::~RefusedThreads()
{
    startsLeft = -1;
}

int RefusedThreads::refusedSoFar()
{
    return refusedStarts.load();
}
int RefusedThreads::startedSoFar()
{
    return madeStarts.load();
}
} // namespace sxtest
