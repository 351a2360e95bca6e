#include "effects/chalkboard/InstalledFonts.h"

#include "platform/FontLanguages.h"

#include <map>
#include <mutex>
#include <utility>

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

namespace
{
// A character no font maps: its outline is the font's missing-glyph shape.
constexpr juce::juce_wchar unmappedCharacter = 0xffff;
constexpr juce::juce_wchar space = 0x20;

bool shouldShow (juce::juce_wchar c)
{
    return c > 0x20 && c != 0x7f && !juce::CharacterFunctions::isWhitespace (c);
}

// Whether the typeface draws c with a glyph of its own: an outline that is neither empty nor the
// missing-glyph shape.
bool hasGlyph (juce::Typeface& typeface, juce::juce_wchar c)
{
    juce::Path outline, missing;
    if (!typeface.getOutlineForGlyph (static_cast<int> (c), outline) || outline.isEmpty())
        return false;
    typeface.getOutlineForGlyph (static_cast<int> (unmappedCharacter), missing);
    return !(outline == missing);
}

// Whether the typeface's space is blank and moves on: a math font may put a symbol there.
bool hasBlankSpace (juce::Typeface& typeface)
{
    juce::Path outline;
    typeface.getOutlineForGlyph (static_cast<int> (space), outline);
    return outline.isEmpty() && typeface.getStringWidth (" ") > 0.0f;
}
} // namespace

bool fontShowsText (int oneBased, const juce::String& text)
{
    static std::mutex lock;
    // Per font: (font, space) whether its space is blank, (font, c) whether it draws c.
    static std::map<std::pair<int, juce::juce_wchar>, bool> known;
    const int font = oneBased >= 1 && static_cast<size_t> (oneBased) <= installedFonts().size() ? oneBased : 0;
    juce::String family;
    {
        std::lock_guard<std::mutex> guard (lock);
        juce::Typeface::Ptr typeface;
        auto check = [&] (juce::juce_wchar c)
        {
            auto [entry, added] = known.try_emplace ({font, c}, false);
            if (added)
            {
                if (typeface == nullptr)
                    typeface = installedFontOrDefault (font).getTypefacePtr();
                entry->second =
                    typeface != nullptr && (c == space ? hasBlankSpace (*typeface) : hasGlyph (*typeface, c));
            }
            return entry->second;
        };
        if (!check (space))
            return false;
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            if (shouldShow (*p) && !check (*p))
                return false;
        if (typeface == nullptr)
            typeface = installedFontOrDefault (font).getTypefacePtr();
        if (typeface == nullptr)
            return false;
        family = typeface->getName();
    }
    // Symbol fonts put their symbols on the letters' code points: the font must also be one that
    // writes the text's language.
    return sx::familyWritesLanguageOf (family, text);
}

std::optional<int> drawAccepted (float random, int count, const std::function<bool (int)>& accepted)
{
    std::vector<int> taken;
    for (int number = 0; number < count; ++number)
        if (accepted (number))
            taken.push_back (number);
    if (taken.empty())
        return std::nullopt;
    const auto last = static_cast<int> (taken.size()) - 1;
    const int index = juce::jlimit (0, last, static_cast<int> (random * static_cast<float> (taken.size())));
    return taken[static_cast<size_t> (index)];
}

std::optional<int> drawFontShowingText (float random, int first, int last, const juce::String& text)
{
    const auto drawn = drawAccepted (
        random, last - first + 1, [first, &text] (int index) { return fontShowsText (first + index, text); });
    return drawn ? std::optional<int> (first + *drawn) : std::nullopt;
}
