/*
 * Gives uname's sysname field as UTF-8 text, and "Linux" for an empty one too.
 */
#include "platform/SystemName.h"

#include <sys/utsname.h>

namespace sx
{
juce::String operatingSystemName()
{
    struct utsname names
    {
    };
    if (::uname (&names) != 0 || names.sysname[0] == '\0')
        return "Linux";
    return juce::String::fromUTF8 (names.sysname);
}
} // namespace sx
