#pragma once
// Opening a web or mail address in the user's default program.
//
// The address goes to "xdg-open" as one argument of an argument list, never through a shell, so
// quotes, "$(...)" or back-ticks in it are plain characters. Only http, https and mailto
// addresses are opened; anything else (file:, javascript:, a bare word, an address with control
// characters or longer than kMaxUrlLength) is refused. The program is started as every program
// the program starts (platform/ChildStart.h) and left running; its exit is collected in the
// background so no zombie process stays behind.
//
// "xdg-open" that finds no browser or mail program ends with a non-zero status a moment after it
// was started: an end like that within kOpenerFailureWindowMs counts as a failure and is reported
// through the caller's function, on the background thread. A browser that xdg-open runs in the
// foreground and that ends much later is not reported.
#include <juce_core/juce_core.h>

#include <functional>

namespace sx
{
inline constexpr int kMaxUrlLength = 8192;
inline constexpr int kOpenerFailureWindowMs = 30000;

// Whether the address is one that openUrl would hand on.
bool isOpenableUrl (const juce::String& url);

// Starts the opener with the address; false when the address is refused or the program could
// not be started (it is not started when no thread can be had to collect its end). onFailure
// (when given) is called on a background thread when the program ends unsuccessfully within
// kOpenerFailureWindowMs (exit status not 0, or ended by a signal).
bool openUrl (const juce::String& url, std::function<void()> onFailure = {});

// Replaces the opener program (tests); an empty text restores "xdg-open", looked up in PATH.
void setUrlOpenerProgram (const juce::String& program);
} // namespace sx
