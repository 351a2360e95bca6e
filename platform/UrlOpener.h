#pragma once
// Opening a web or mail address in the user's default program.
//
// The address goes to "xdg-open" as one argument of an argument list, never through a shell, so
// quotes, "$(...)" or back-ticks in it are plain characters. Only http, https and mailto
// addresses are opened; anything else (file:, javascript:, a bare word, an address with control
// characters or longer than kMaxUrlLength) is refused. The program is started and left running;
// its exit is collected in the background so no zombie process stays behind.
#include <juce_core/juce_core.h>

namespace sx
{
inline constexpr int kMaxUrlLength = 8192;

// Whether the address is one that openUrl would hand on.
bool isOpenableUrl (const juce::String& url);

// Starts the opener with the address; false when the address is refused or the program could
// not be started.
bool openUrl (const juce::String& url);

// Replaces the opener program (tests); an empty text restores "xdg-open", looked up in PATH.
void setUrlOpenerProgram (const juce::String& program);
} // namespace sx
