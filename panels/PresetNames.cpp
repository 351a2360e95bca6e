#include "panels/PresetNames.h"
#include "platform/TextPieces.h"

#include <algorithm>

namespace presetnames
{
namespace
{
bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

// Reads a run of digits as an unsigned value (saturating at the largest one).
juce::uint64 readNumber (const char*& p)
{
    juce::uint64 value = 0;
    for (; isDigit (*p); ++p)
    {
        const auto digit = static_cast<juce::uint64> (*p - '0');
        value = value > (~juce::uint64 (0) - digit) / 10 ? ~juce::uint64 (0) : value * 10 + digit;
    }
    return value;
}
} // namespace

int compareNaturalAscii (const char* l, const char* r)
{
    while (*l != 0 && *r != 0)
    {
        const bool ld = isDigit (*l), rd = isDigit (*r);
        if (ld && rd)
        {
            const auto a = readNumber (l), b = readNumber (r);
            if (a != b)
                return a < b ? -1 : 1;
            continue;
        }
        if (ld)
            return -1;
        if (rd)
            return 1;
        const int difference = static_cast<signed char> (*l) - static_cast<signed char> (*r);
        if (difference != 0)
            return difference;
        ++l;
        ++r;
    }
    if (*r != 0)
        return -1;
    return *l != 0 ? 1 : 0;
}

bool isBeforeByNaturalName (const juce::File& a, const juce::File& b)
{
    return compareNaturalAscii (a.getFileName().toLowerCase().toRawUTF8(),
                                b.getFileName().toLowerCase().toRawUTF8()) < 0;
}

void sortNaturally (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return isBeforeByNaturalName (a, b); });
}

Favourites parseFavourites (const juce::String& stored)
{
    // Read as the list writes it: a name may begin with a space, and names that differ only in case
    // are two presets (in two folders), so neither is trimmed or folded away. Only names closed by
    // a ";" count: text after the last one (or a text without one) is no name.
    Favourites favourites;
    const auto pieces = sx::nonEmptyPieces (stored.substring (0, stored.lastIndexOfChar (';')), ";");
    favourites.reserve (static_cast<size_t> (pieces.size()));
    for (const auto& name : pieces)
        favourites.add (name);
    return favourites;
}

void Favourites::add (const juce::String& name)
{
    if (lookup.insert (name).second)
        ordered.add (name);
}

void Favourites::reserve (size_t count)
{
    lookup.reserve (count);
    ordered.ensureStorageAllocated (static_cast<int> (count));
}

void Favourites::remove (const juce::String& name)
{
    if (lookup.erase (name) > 0)
        ordered.removeString (name);
}

juce::String formatFavourites (const juce::StringArray& favourites)
{
    // Joined in one go: the framework's append measures and copies the whole text each time.
    return favourites.isEmpty() ? juce::String() : favourites.joinIntoString (";") + ";";
}

juce::String nameProblem (const juce::String& name, const juce::String& kind)
{
    if (name.trim().isEmpty())
        return "Please enter a name for the " + kind + ".";
    if (name == "." || name == "..")
        return "\"" + name + "\" cannot be used as a " + kind + " name.";
    for (auto c : name)
    {
        if (c == '/' || c == '\\')
            return "A " + kind + " name cannot contain \"/\" or \"\\\".";
        if (c == ';')
            return "A " + kind + " name cannot contain \";\".";
        if (c < 0x20 || c == 0x7f)
            return "A " + kind + " name cannot contain control characters.";
    }
    return {};
}

juce::String presetNameProblem (const juce::String& name)
{
    return nameProblem (name, "preset");
}
} // namespace presetnames
