#include "platform/AppPaths.h"

#include <mutex>

namespace sx::paths
{
namespace
{
std::mutex overrideLock;
juce::File configOverride, dataOverride;

juce::File xdgRoot (const char* variable, const char* fallbackBelowHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
    if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
        return juce::File (value);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
}

juce::File ensureFolder (const juce::File& root, const juce::String& appName)
{
    auto folder = root.getChildFile (appName);
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}
} // namespace

juce::File settingsFolder (const juce::String& appName)
{
    std::lock_guard<std::mutex> guard (overrideLock);
    const auto root = configOverride != juce::File() ? configOverride : xdgRoot ("XDG_CONFIG_HOME", ".config");
    return ensureFolder (root, appName);
}

juce::File dataFolder (const juce::String& appName)
{
    std::lock_guard<std::mutex> guard (overrideLock);
    const auto root = dataOverride != juce::File() ? dataOverride : xdgRoot ("XDG_DATA_HOME", ".local/share");
    return ensureFolder (root, appName);
}

void setOverrideRoots (const juce::File& configRoot, const juce::File& dataRoot)
{
    std::lock_guard<std::mutex> guard (overrideLock);
    configOverride = configRoot;
    dataOverride = dataRoot;
}

void clearOverrideRoots() { setOverrideRoots ({}, {}); }
} // namespace sx::paths
