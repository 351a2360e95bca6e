/*
 * Holds one unowned pointer to the installed kit, null until set.
 */
#include "effects/chalkboard/EffectTools.h"

namespace
{
EffectToolKit* installedKit = nullptr;
}

EffectToolKit* getEffectToolKit()
{
    return installedKit;
}

void setEffectToolKit (EffectToolKit* kit)
{
    installedKit = kit;
}
