#include "platform/AppPaths.h"

#include <mutex>
#include <unistd.h>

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
juce::File executableFile()
{
    char buffer[4096];
    const auto length = ::readlink ("/proc/self/exe", buffer, sizeof (buffer) - 1);
    if (length > 0)
    {
        auto path = juce::String::fromUTF8 (buffer, static_cast<int> (length));
        // A program whose file was replaced while it runs (a package upgrade) is linked as
        // "<path> (deleted)"; the folder is still the one it was installed in.
        if (path.endsWith (" (deleted)"))
            path = path.dropLastCharacters (10);
        if (juce::File::isAbsolutePath (path))
            return juce::File (path);
    }
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}
} // namespace sx::paths
