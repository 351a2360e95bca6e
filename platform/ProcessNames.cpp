/*
 * Reads a process's two names from its /proc entry and passes both through one check before they
 * are returned. Each name is read on its own, so one can be empty while the other is filled in.
 */
#include "platform/ProcessNames.h"

#include "platform/OutsideText.h"

#include <climits>
#include <cstdio>
#include <unistd.h>

namespace
{
constexpr size_t kLongestProcessName = 255;

// A name as read, kept only when it is one a person could have given (see the header).
juce::String checkedProcessName (const char* bytes, size_t size)
{
    if (size == 0 || size > kLongestProcessName)
        return {};
    const auto text = sx::stringFromOutsideUtf8 (bytes, size);
    if (!text.has_value())
        return {};
    for (auto p = text->getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Refuses the control characters below 0x20, 0x7f and the second control range 0x80 to
        // 0x9f, compared as decoded characters and not as bytes.
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == '/')
            return {};
    }
    return *text;
}

juce::String executableNameAt (const juce::File& procEntry)
{
    char target[PATH_MAX];
    const auto link = procEntry.getChildFile ("exe").getFullPathName();
    const auto length = ::readlink (link.toRawUTF8(), target, sizeof (target));
    // readlink cuts a long target silently and adds no terminating zero, so a result that fills
    // the buffer may be incomplete and is refused.
    if (length <= 0 || static_cast<size_t> (length) >= sizeof (target))
        return {};
    std::string path (target, static_cast<size_t> (length));
    // An executable replaced or removed while it runs.
    static const std::string deleted = " (deleted)";
    // The kernel appends this mark to the link text: "/opt/app (deleted)" becomes "/opt/app", and
    // the name "app".
    if (path.size() > deleted.size() && path.compare (path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize (path.size() - deleted.size());
    const auto slash = path.find_last_of ('/');
    const auto name = slash == std::string::npos ? path : path.substr (slash + 1);
    return checkedProcessName (name.data(), name.size());
}

juce::String commandNameAt (const juce::File& procEntry)
{
    // The kernel writes at most 15 bytes and a newline; more than that is not a command name.
    std::FILE* file = std::fopen (procEntry.getChildFile ("comm").getFullPathName().toRawUTF8(), "rb");
    if (file == nullptr)
        return {};
    char bytes[64];
    const auto size = std::fread (bytes, 1, sizeof (bytes), file);
    std::fclose (file);
    // A full buffer means there may be more to read, so at most 63 bytes are accepted, newline
    // included.
    if (size == sizeof (bytes))
        return {};
    auto length = size;
    if (length > 0 && bytes[length - 1] == '\n')
        --length;
    return checkedProcessName (bytes, length);
}
} // namespace

namespace sx
{
ProcessNames processNamesAt (const juce::File& procEntry)
{
    return {executableNameAt (procEntry), commandNameAt (procEntry)};
}

ProcessNames processNames (pid_t pid)
{
    // getppid gives 0 for a parent outside this process's pid namespace; that ends here with two
    // empty names.
    if (pid <= 0)
        return {};
    return processNamesAt (juce::File ("/proc/" + juce::String (static_cast<int> (pid))));
}

ProcessNames parentProcessNames()
{
    return processNames (::getppid());
}
} // namespace sx
