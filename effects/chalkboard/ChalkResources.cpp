#include "effects/chalkboard/ChalkResources.h"

#include "imaging/ResourcePack.h"
#include "imaging/kernels/KernelMath.h"

namespace
{
ChalkResourceSource& packSource();

ChalkResourceSource*& installedSource()
{
    static ChalkResourceSource* source = nullptr;
    return source;
}
} // namespace

ChalkResourceSource& getChalkResources()
{
    auto* source = installedSource();
    return source != nullptr ? *source : packSource();
}

ScopedChalkResources::ScopedChalkResources (ChalkResourceSource& source) : previous (installedSource())
{
    installedSource() = &source;
}

ScopedChalkResources::~ScopedChalkResources()
{
    installedSource() = previous;
}

namespace chalk
{
juce::String firstName (const juce::String& group)
{
    const auto names = getChalkResources().getGroupNames (group, false);
    return names.isEmpty() ? juce::String() : names[0];
}

juce::String nameAt (const juce::String& group, float r)
{
    const auto names = getChalkResources().getGroupNames (group, false);
    if (names.isEmpty())
        return {};
    const int index = sx::truncToInt (r * static_cast<float> (names.size()));
    return names[sx::clampInt (index, 0, names.size() - 1)];
}
} // namespace chalk

PackChalkResources::PackChalkResources (const SxResourcePack* pack) : pack (pack) {}

const SxResourcePack& PackChalkResources::getPack() const
{
    return pack != nullptr ? *pack : sx::resourcePack();
}

juce::StringArray PackChalkResources::getGroupNames (const juce::String& group, bool keepExtension)
{
    juce::StringArray names;
    for (const auto& name : getPack().getGroupNames (group, keepExtension))
        names.add (name);
    return names;
}

SxImageRgbaBytes* PackChalkResources::loadRgbaImage (const juce::String& group, const juce::String& name)
{
    return getPack().loadRgbaImage (group, name);
}

SxImageAlphaByte* PackChalkResources::loadAlphaImage (const juce::String& group, const juce::String& name)
{
    return getPack().loadAlphaImage (group, name);
}

namespace
{
ChalkResourceSource& packSource()
{
    static PackChalkResources source;
    return source;
}
} // namespace
