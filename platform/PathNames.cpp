#include "platform/PathNames.h"

namespace sx
{
juce::File fileFromPathName (const juce::String& name, const juce::File& base)
{
    // "~" and the like are the framework's to expand; only plain absolute and relative names are
    // resolved here.
    if (!name.startsWithChar ('/') && juce::File::isAbsolutePath (name))
        return juce::File (name);
    const auto full = name.startsWithChar ('/') ? name : base.getFullPathName() + "/" + name;
    juce::StringArray parts;
    parts.addTokens (full, "/", {});
    juce::StringArray kept;
    for (const auto& part : parts)
    {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
        {
            if (!kept.isEmpty())
                kept.remove (kept.size() - 1);
            continue;
        }
        kept.add (part);
    }
    return juce::File ("/" + kept.joinIntoString ("/"));
}
} // namespace sx
