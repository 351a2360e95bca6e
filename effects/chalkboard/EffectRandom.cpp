#include "effects/chalkboard/EffectRandom.h"

#include "imaging/SxImageAlphaByte.h"

#include <mutex>
#include <utility>

namespace
{
std::function<float()>& installedSource()
{
    static std::function<float()> source;
    return source;
}
} // namespace

float effectRandomFloat()
{
    auto& source = installedSource();
    if (source)
        return source();
    // The process-wide generator is not safe to share between threads by itself.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard (lock);
    return randomFloat();
}

ScopedEffectRandom::ScopedEffectRandom (std::function<float()> source)
    : previous (std::exchange (installedSource(), std::move (source)))
{
}

ScopedEffectRandom::~ScopedEffectRandom()
{
    installedSource() = std::move (previous);
}
