/*
 * Checks a web or mail address and passes it as the one argument to an opener program, while a
 * detached thread waits for that program to end. The thread is started before the program and
 * learns its process id through a promise. A mutex guards the program's name, which may be changed
 * between calls.
 */
#include "platform/UrlOpener.h"
#include "platform/ChildStart.h"
#include "platform/ThreadStart.h"

#include <cerrno>
#include <future>
#include <mutex>
#include <sys/wait.h>
#include <thread>

namespace sx
{
namespace
{
std::mutex programLock;
juce::String& openerProgram()
{
    static juce::String program;
    return program;
}

bool hasScheme (const juce::String& url, const char* scheme)
{
    return url.startsWithIgnoreCase (juce::String (scheme) + ":");
}
} // namespace

bool isOpenableUrl (const juce::String& url)
{
    if (url.isEmpty() || url.length() > kMaxUrlLength)
        return false;
    for (auto p = url.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    // "mailto:" is 7 characters long, so at least one more must follow it.
    if (hasScheme (url, "mailto"))
        return url.length() > 7;
    if (!hasScheme (url, "http") && !hasScheme (url, "https"))
        return false;
    // A web address names a host: "scheme://" followed by at least one character.
    const auto rest = url.fromFirstOccurrenceOf (":", false, false);
    return rest.startsWith ("//") && rest.length() > 2;
}

bool openUrl (const juce::String& url, std::function<void()> onFailure)
{
    if (!isOpenableUrl (url))
        return false;
    juce::String program;
    {
        std::lock_guard<std::mutex> guard (programLock);
        program = openerProgram().isEmpty() ? juce::String ("xdg-open") : openerProgram();
    }
    // The thread that collects the opener's end is started first: without it the opener is not
    // started at all (nothing would collect it), and the caller tells the person.
    struct Opener
    {
        pid_t child = -1;
        juce::uint32 started = 0;
    };
    std::promise<Opener> opener;
    auto collector = startThreadIfPossible (
        "collecting a web address's opener",
        [opened = opener.get_future().share(), onFailure = std::move (onFailure)]
        {
            // Blocks until openUrl has tried to start the program. A negative id leaves nothing to
            // collect, and openUrl's false tells the caller, so onFailure is not called.
            const auto [child, started] = opened.get();
            if (child < 0)
                return;
            int status = 0;
            pid_t ended = 0;
            while ((ended = ::waitpid (child, &status, 0)) < 0 && errno == EINTR)
            {
            }
            const bool failed = ended == child && !(WIFEXITED (status) && WEXITSTATUS (status) == 0);
            // onFailure runs on this thread, not the caller's. The unsigned subtraction stays
            // right when the millisecond counter wraps round.
            if (failed && onFailure && juce::Time::getMillisecondCounter() - started < kOpenerFailureWindowMs)
                onFailure();
        });
    if (!collector.joinable())
        return false;
    const pid_t child = startProgram ({program.toStdString(), url.toStdString()});
    // Set after a failed start as well: a promise destroyed unset would make get() throw in the
    // collector, and an exception leaving a thread ends the process.
    opener.set_value ({child, juce::Time::getMillisecondCounter()});
    collector.detach();
    return child >= 0;
}

void setUrlOpenerProgram (const juce::String& program)
{
    std::lock_guard<std::mutex> guard (programLock);
    openerProgram() = program;
}
} // namespace sx
