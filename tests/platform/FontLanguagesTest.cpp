// Which installed families write a text's language, as fontconfig knows them: text fonts do, the
// math and symbol fonts of fonts-lyx (their symbols on the Latin letters' code points) do not.
// Needs fonts-dejavu-core and fonts-lyx installed where fontconfig looks.
#include "platform/FontLanguages.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define SX_TEST_HAS_LEAK_CHECKER 1
#endif
#endif

namespace
{
// Runs body in a child process that then ends as the program ends, with the leak check at its
// exit: the child's exit status (0 when nothing was reported).
int exitStatusOfChildRunning (const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        body();
        std::exit (0);
    }
    int status = 0;
    if (child < 0 || ::waitpid (child, &status, 0) != child)
        return -1;
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}
} // namespace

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

// fontconfig's own configuration and caches live as long as the program and are no leak; a
// pattern of ours that is lost is one, and the leak check at the program's end must report it.
TEST (FontLanguages, ALostFontconfigObjectOfOursIsALeakAndFontconfigsOwnCachesAreNot)
{
#ifndef SX_TEST_HAS_LEAK_CHECKER
    GTEST_SKIP() << "only the sanitizer build checks for leaks";
#else
    auto useFonts = [] { ASSERT_TRUE (sx::familyWritesLanguageOf ("DejaVu Sans", "Menu")); };
    EXPECT_EQ (exitStatusOfChildRunning (useFonts), 0) << "fontconfig's own caches are reported";
    auto loseAPattern = [&]
    {
        useFonts();
        // Made on a thread that ends: no stack the check scans keeps a copy of the pointer.
        std::thread ([] { FcPatternCreate(); }).join();
    };
    EXPECT_NE (exitStatusOfChildRunning (loseAPattern), 0) << "a lost pattern of ours is not reported";
#endif
}
