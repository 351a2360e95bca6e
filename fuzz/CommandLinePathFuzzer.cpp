// libFuzzer entry over command-line names: the strict UTF-8 check that decides whether a name may
// become a string, the string made from it, the path resolved from it and the printable form.
#include "platform/OutsideText.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // A command-line argument ends at its first NUL.
    const auto* bytes = reinterpret_cast<const char*> (data);
    const size_t length = strnlen (bytes, size);
    const auto printable = sx::printableBytes (bytes, length);
    const auto name = sx::stringFromOutsideUtf8 (bytes, length);
    if (!name)
        return 0;
    // What was checked comes back byte for byte.
    if (std::strlen (name->toRawUTF8()) != length || std::memcmp (name->toRawUTF8(), bytes, length) != 0)
        __builtin_trap();
    if (name->isNotEmpty())
    {
        const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (*name).getFullPathName();
        volatile size_t sink = path.length() + printable.length();
        (void) sink;
    }
    return 0;
}
