#include "platform/FontLanguages.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
#define SX_FONTCONFIG_LEAK_CHECKED 1
#endif
#endif

namespace sx
{
namespace
{
constexpr FcChar32 space = 0x20;

// Loads fontconfig's configuration and font caches, once: they stay until the process ends. The
// leak checker counts nothing allocated meanwhile, as the configuration's character sets keep
// their leaves as offsets, which it cannot follow, and fontconfig has no frame pointers to
// unwind its allocations to a function a suppression could name. Patterns, sets and lists made
// afterwards are checked as any of ours.
void loadFontconfig()
{
    static const bool loaded = []
    {
#ifdef SX_FONTCONFIG_LEAK_CHECKED
        const __lsan::ScopedDisabler fontconfigsOwn;
#endif
        return FcInit() == FcTrue;
    }();
    juce::ignoreUnused (loaded);
}

struct CharSetRelease
{
    void operator() (FcCharSet* set) const { FcCharSetDestroy (set); }
};
struct LangSetRelease
{
    void operator() (FcLangSet* set) const { FcLangSetDestroy (set); }
};
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetRelease>;
using LangSetPtr = std::unique_ptr<FcLangSet, LangSetRelease>;

struct Language
{
    juce::String name;
    const FcCharSet* alphabet; // fontconfig's own table, valid for the whole run
};

// The languages with an alphabet, and every letter of them all.
struct Alphabets
{
    std::vector<Language> languages;
    CharSetPtr letters;
};

const Alphabets& alphabets()
{
    static const Alphabets known = []
    {
        loadFontconfig();
        Alphabets a;
        a.letters.reset (FcCharSetCreate());
        FcStrSet* names = FcGetLangs();
        FcStrList* list = FcStrListCreate (names);
        while (const FcChar8* name = FcStrListNext (list))
        {
            const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (name));
            // "und-zmth" (mathematical symbols) and "und-zsye" (emoji) are no one's alphabet.
            if (text.startsWith ("und-"))
                continue;
            if (const FcCharSet* alphabet = FcLangGetCharSet (name))
            {
                a.languages.push_back ({text, alphabet});
                FcCharSetMerge (a.letters.get(), alphabet, nullptr);
            }
        }
        FcStrListDone (list);
        FcStrSetDestroy (names);
        return a;
    }();
    return known;
}

bool isLetter (FcChar32 c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return FcCharSetHasChar (alphabets().letters.get(), c) != FcFalse;
}

// The characters and languages of all of a family's faces together; empty sets for a family
// fontconfig does not list.
struct Coverage
{
    CharSetPtr characters{FcCharSetCreate()};
    LangSetPtr languages{FcLangSetCreate()};
};

Coverage readCoverage (const juce::String& family)
{
    loadFontconfig();
    Coverage coverage;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
    FcObjectSet* wanted = FcObjectSetBuild (FC_CHARSET, FC_LANG, nullptr);
    if (FcFontSet* faces = FcFontList (nullptr, pattern, wanted))
    {
        for (int i = 0; i < faces->nfont; ++i)
        {
            FcCharSet* characters = nullptr;
            if (FcPatternGetCharSet (faces->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch)
                FcCharSetMerge (coverage.characters.get(), characters, nullptr);
            FcLangSet* languages = nullptr;
            if (FcPatternGetLangSet (faces->fonts[i], FC_LANG, 0, &languages) == FcResultMatch)
                coverage.languages.reset (FcLangSetUnion (coverage.languages.get(), languages));
        }
        FcFontSetDestroy (faces);
    }
    FcObjectSetDestroy (wanted);
    FcPatternDestroy (pattern);
    return coverage;
}

const Coverage& coverageOf (const juce::String& family)
{
    static std::mutex lock;
    static std::map<juce::String, Coverage> known;
    std::lock_guard<std::mutex> guard (lock);
    auto found = known.find (family);
    if (found == known.end())
        found = known.emplace (family, readCoverage (family)).first;
    return found->second; // entries are never removed, so the reference stays valid
}

bool claims (const Coverage& font, const Language& language)
{
    return FcLangSetHasLang (font.languages.get(), reinterpret_cast<const FcChar8*> (
                                                       language.name.toRawUTF8())) != FcLangDifferentLang;
}

bool holdsAll (const Language& language, const std::vector<FcChar32>& letters)
{
    for (const auto c : letters)
        if (!FcCharSetHasChar (language.alphabet, c))
            return false;
    return true;
}
} // namespace

bool familyWritesLanguageOf (const juce::String& family, const juce::String& text)
{
    const Coverage& font = coverageOf (family);
    if (!FcCharSetHasChar (font.characters.get(), space))
        return false;
    std::vector<FcChar32> letters;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (const auto c = static_cast<FcChar32> (*p); isLetter (c))
        {
            if (!FcCharSetHasChar (font.characters.get(), c))
                return false;
            letters.push_back (c);
        }

    const auto& languages = alphabets().languages;
    for (const auto& language : languages)
        if (language.name == "en" && holdsAll (language, letters))
            return claims (font, language);

    bool anyHoldsAll = false;
    for (const auto& language : languages)
        if (holdsAll (language, letters))
        {
            anyHoldsAll = true;
            if (claims (font, language))
                return true;
        }
    if (anyHoldsAll)
        return false;

    // Letters of several alphabets: each is written in a language the font claims.
    for (const auto c : letters)
    {
        bool written = false;
        for (const auto& language : languages)
            if (FcCharSetHasChar (language.alphabet, c) && claims (font, language))
            {
                written = true;
                break;
            }
        if (!written)
            return false;
    }
    return true;
}
} // namespace sx
