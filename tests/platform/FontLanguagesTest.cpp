// Which installed families write a text's language, as fontconfig knows them: text fonts do, the
// math and symbol fonts of fonts-lyx (their symbols on the Latin letters' code points) do not.
// Needs fonts-dejavu-core and fonts-lyx installed where fontconfig looks.
#include "platform/FontLanguages.h"

#include <gtest/gtest.h>

TEST (FontLanguages, OnlyFamiliesThatWriteTheTextsLanguageWriteIt)
{
    ASSERT_TRUE (sx::familyWritesLanguageOf ("DejaVu Sans", "Menu")) << "the test needs fonts-dejavu-core";
    struct Case
    {
        const char* family;
        const char* text;
        bool writes;
    };
    const Case cases[] = {
        {"DejaVu Sans", "Dinner Is In The Oven", true},
        {"dejavusans", "Menu", true}, // fontconfig's matching: case and spaces ignored
        {"DejaVu Serif", "Caf\xc3\xa9 cr\xc3\xa8me", true},
        {"DejaVu Sans", "\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1", true}, // Greek
        {"DejaVu Sans", "Back \xce\xb1 \xd0\xaf", true}, // three alphabets, each claimed
        {"DejaVu Sans", "12:30 !", true},
        {"DejaVu Sans", "", true},
        // Symbols on the letters' code points: fontconfig finds them writing no English.
        {"cmsy10", "Menu", false},
        {"cmex10", "Menu", false},
        {"stmary10", "Menu", false},
        {"cmmi10", "Call Me", false},
        {"cmsy10", "12:30", false}, // a text without letters is English
        {"cmsy10", "\xce\xb1", false},
        {"No Such Family", "Menu", false},
        {"", "Menu", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::familyWritesLanguageOf (c.family, juce::String::fromUTF8 (c.text)), c.writes)
            << c.family << ": " << c.text;
}
