#include "platform/UrlOpener.h"
#include "platform/ChildStart.h"

#include <cerrno>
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
    const pid_t child = startProgram ({program.toStdString(), url.toStdString()});
    if (child < 0)
        return false;
    const auto started = juce::Time::getMillisecondCounter();
    std::thread (
        [child, started, onFailure = std::move (onFailure)]
        {
            int status = 0;
            pid_t ended = 0;
            while ((ended = ::waitpid (child, &status, 0)) < 0 && errno == EINTR)
            {
            }
            const bool failed = ended == child && !(WIFEXITED (status) && WEXITSTATUS (status) == 0);
            if (failed && onFailure && juce::Time::getMillisecondCounter() - started < kOpenerFailureWindowMs)
                onFailure();
        })
        .detach();
    return true;
}

void setUrlOpenerProgram (const juce::String& program)
{
    std::lock_guard<std::mutex> guard (programLock);
    openerProgram() = program;
}
} // namespace sx
