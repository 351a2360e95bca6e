/*
 * Hands out random floats from the installed source, or from randomFloat under a mutex when there
 * is none; scoped objects swap the source and restore the former one, so nested scopes must end in
 * reverse order.
 */
#include "effects/chalkboard/EffectRandom.h"

#include "imaging/SxImageAlphaByte.h"

#include <mutex>
#include <utility>

namespace
{
std::function<float()>& installedRandomSource()
{
    static std::function<float()> source;
    return source;
}
} // namespace

float effectRandomFloat()
{
    auto& source = installedRandomSource();
    if (source)
        return source();
    // The process-wide generator is not safe to share between threads by itself.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard (lock);
    return randomFloat();
}

ScopedEffectRandom::ScopedEffectRandom (std::function<float()> source)
    : previous (std::exchange (installedRandomSource(), std::move (source)))
{
}

ScopedEffectRandom::~ScopedEffectRandom()
{
    installedRandomSource() = std::move (previous);
}
