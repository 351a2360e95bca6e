// libFuzzer entry over the single-instance wire protocol as the listener reads it.
#include "FuzzInput.h"
#include "platform/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    int ends[2];
    sxfuzz::require (::socketpair (AF_UNIX, SOCK_STREAM, 0, ends) == 0, "making a socket pair");
    int buffer = 1 << 20;
    ::setsockopt (ends[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof (buffer));
    if (size > 0)
        sxfuzz::require (::send (ends[0], data, size, MSG_NOSIGNAL) == static_cast<ssize_t> (size),
                         "sending the whole message");
    ::shutdown (ends[0], SHUT_WR); // the end of the data ends the message
    std::vector<juce::String> paths, unreadableNames, overlongNames;
    sx::SingleInstance::readHandOver (ends[1], paths, juce::Time::getMillisecondCounter() + 1000, -1,
                                      &unreadableNames, &overlongNames);
    ::close (ends[0]);
    ::close (ends[1]);
    return 0;
}
