#include "platform/PathNames.h"
#include "platform/TextPieces.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sx
{
namespace
{
// The folder ".." leads to from path (absolute, without "." or ".." and not the root): the
// parent of what the system finds there, symbolic links followed. A path the system cannot
// follow (a missing name) loses its last name, as the system would have refused it anyway.
std::string parentAsTheSystemFindsIt (const std::string& path)
{
    char real[PATH_MAX];
    const std::string found = ::realpath (path.c_str(), real) != nullptr ? std::string (real) : path;
    const auto slash = found.find_last_of ('/');
    return slash == std::string::npos ? std::string() : found.substr (0, slash);
}

juce::File resolvedAbsolutePathName (const juce::String& full)
{
    std::string kept; // "" is the root; else "/a/b"
    for (const auto& part : sx::nonEmptyPieces (full, "/"))
    {
        if (part == ".")
            continue;
        if (part == "..")
        {
            if (!kept.empty())
                kept = parentAsTheSystemFindsIt (kept);
            continue;
        }
        kept += "/";
        kept += part.toStdString();
    }
    return juce::File (kept.empty() ? juce::String ("/") : juce::String::fromUTF8 (kept.c_str()));
}
} // namespace

juce::File fileFromPathName (const juce::String& name, const juce::File& base)
{
    // "~" and the like are the framework's to expand; only plain absolute and relative names are
    // resolved here.
    if (!name.startsWithChar ('/') && juce::File::isAbsolutePath (name))
        return juce::File (name);
    return fileFromLiteralPathName (name, base);
}

juce::File fileFromLiteralPathName (const juce::String& name, const juce::File& base)
{
    return resolvedAbsolutePathName (name.startsWithChar ('/') ? name : base.getFullPathName() + "/" + name);
}

juce::File fileFromKeptPathName (const juce::String& name)
{
    const std::string_view text (name.toRawUTF8(), name.getNumBytesAsUTF8());
    if (text.empty() || text.front() != '/')
        return {};
    if (text.size() == 1)
        return juce::File ("/");
    for (size_t start = 1; start <= text.size();)
    {
        const auto end = std::min (text.find ('/', start), text.size());
        if (const auto part = text.substr (start, end - start); part.empty() || part == "." || part == "..")
            return {};
        start = end + 1;
    }
    return juce::File (name);
}
} // namespace sx
