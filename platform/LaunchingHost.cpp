/*
 * Works out the launching host from facts the caller has gathered. The parent's names are tried
 * first, a marker on the command line then replaces whatever they gave, and the code is derived
 * last from the name that stands.
 */
#include "platform/LaunchingHost.h"

namespace
{
constexpr int kLongestHostMarker = 64;

bool anyNameContainsIgnoringCase (const std::vector<juce::String>& names, const char* part)
{
    for (const auto& name : names)
        if (name.containsIgnoreCase (part))
            return true;
    return false;
}

bool anyNameIsIgnoringCase (const std::vector<juce::String>& names, const char* wanted)
{
    for (const auto& name : names)
        if (name.equalsIgnoreCase (wanted))
            return true;
    return false;
}

// The host marker that starts the command line, or empty.
juce::String hostMarkerStartingCommandLine (const juce::String& commandLine)
{
    // Without a space the whole line is the first word; a leading space gives an empty word and so
    // no marker.
    const auto first = commandLine.upToFirstOccurrenceOf (" ", false, false);
    if (first.isEmpty() || first.length() > kLongestHostMarker)
        return {};
    // Quotes, slashes and dots fail here, which rules out paths and file names with an extension.
    if (!first.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"))
        return {};
    // Case counts here, unlike in the parent names: "photos" is no marker.
    if (!first.contains ("Photoshop") && !first.contains ("PHOTOS"))
        return {};
    return first;
}
} // namespace

namespace sx
{
int hostCodeForName (const juce::String& name)
{
    // The order decides for a name holding two of these: "PhotoshopLightroom" gives 4, not 2.
    if (name.containsIgnoreCase ("lightroom"))
        return 4;
    if (name.containsIgnoreCase ("photoshop"))
        return 2;
    if (name.containsIgnoreCase ("paintshop"))
        return 9;
    // Compared whole, since a search for "affinity" would also accept "affinity2" and give 10.
    if (name.equalsIgnoreCase ("affinity"))
        return 10;
    if (name.equalsIgnoreCase ("affinity2"))
        return 11;
    return 0;
}

LaunchingHost detectLaunchingHost (const LaunchFacts& facts)
{
    LaunchingHost host;
    host.commandLine = facts.commandLine;
    if (anyNameContainsIgnoringCase (facts.parentNames, "lightroom"))
        host.name = "lightroom";
    else if (facts.handOffFilesPresent && anyNameIsIgnoringCase (facts.parentNames, "affinityphoto"))
        host.name = "Affinity";
    else if (facts.handOffFilesPresent && anyNameIsIgnoringCase (facts.parentNames, "affinityphoto2"))
        host.name = "Affinity2";

    host.marker = hostMarkerStartingCommandLine (facts.commandLine);
    if (host.marker.isNotEmpty())
    {
        host.name = host.marker;
        // "PHOTOS /a.jpg" loses 6 characters and then the space, leaving "/a.jpg".
        host.commandLine = facts.commandLine.substring (host.marker.length()).trimCharactersAtStart (" ");
    }
    host.code = hostCodeForName (host.name);
    return host;
}
} // namespace sx
