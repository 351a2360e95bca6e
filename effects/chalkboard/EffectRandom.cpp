#include "effects/chalkboard/EffectRandom.h"

#include "imaging/SxImageAlphaByte.h"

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
    return source ? source() : randomFloat();
}

ScopedEffectRandom::ScopedEffectRandom (std::function<float()> source)
    : previous (std::exchange (installedSource(), std::move (source)))
{
}

ScopedEffectRandom::~ScopedEffectRandom()
{
    installedSource() = std::move (previous);
}
