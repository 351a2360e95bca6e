#pragma once
// The one source of random numbers of the chalkboard effect and its placed objects. Every random
// look (randomize, a new photo object, new objects' texture placement) draws from it, so a test
// can make the draws repeatable by installing its own source.
//
// Sources are installed on the message thread; the default generator may be drawn from on any
// thread, an installed source only on the thread that installed it.
#include <functional>

// A uniformly distributed float in [0, 1): the process-wide generator, or the installed source.
float effectRandomFloat();

// Installs a source for as long as the object lives; the previous one comes back afterwards.
// The source must return values in [0, 1).
class ScopedEffectRandom
{
public:
    explicit ScopedEffectRandom (std::function<float()> source);
    ~ScopedEffectRandom();
    ScopedEffectRandom (const ScopedEffectRandom&) = delete;
    ScopedEffectRandom& operator= (const ScopedEffectRandom&) = delete;

private:
    std::function<float()> previous;
};
