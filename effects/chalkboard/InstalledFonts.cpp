#include "effects/chalkboard/InstalledFonts.h"

const std::vector<juce::Font>& installedFonts()
{
    static const std::vector<juce::Font> fonts = []
    {
        juce::Array<juce::Font> found;
        juce::Font::findFonts (found);
        return std::vector<juce::Font> (found.begin(), found.end());
    }();
    return fonts;
}

juce::Font installedFontOrDefault (int oneBased)
{
    const auto& fonts = installedFonts();
    if (oneBased >= 1 && static_cast<size_t> (oneBased) <= fonts.size())
        return fonts[static_cast<size_t> (oneBased - 1)];
    return {};
}

int findInstalledFont (const juce::String& name)
{
    const auto& fonts = installedFonts();
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].getTypefaceName().equalsIgnoreCase (name))
            return static_cast<int> (i) + 1;
    return 0;
}

juce::String defaultFontStoredName()
{
    return juce::Font().getTypefaceName();
}
