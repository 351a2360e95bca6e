/*
 * Answers HTTP requests on one background thread, which the constructor starts once a port is
 * bound. That thread accepts a connection, reads the request, logs it, looks up its route and
 * replies before it accepts the next, so a delayed route also holds up later clients. The test's
 * thread sets routes and reads the log meanwhile; one mutex guards both.
 */
#include "support/LoopbackHttpServer.h"
#include "support/TestTimeouts.h"

#include <csignal>

namespace sxtest
{
LoopbackHttpServer::LoopbackHttpServer() : juce::Thread ("LoopbackHttpServer")
{
    // A client that gives up (a time-out, a size cap) closes its end while we still write.
    std::signal (SIGPIPE, SIG_IGN);
    // A candidate from 20000 to 49999 may be taken already, so binding is tried up to 50 times;
    // port stays 0 until one succeeds.
    for (int attempt = 0; attempt < 50 && port == 0; ++attempt)
    {
        const int candidate = 20000 + juce::Random::getSystemRandom().nextInt (30000);
        if (listener.createListener (candidate, "127.0.0.1"))
            port = candidate;
    }
    jassert (port != 0);
    startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The exit flag goes up before the listener closes: closing ends the wait for a connection,
    // and run then finds the flag set and leaves its loop.
    signalThreadShouldExit();
    listener.close();
    stopThread (5000);
}

void LoopbackHttpServer::setRoute (const juce::String& path, int status, const juce::String& body, int delayMs)
{
    setRoute (path, status, juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8()), delayMs);
}

void LoopbackHttpServer::setRoute (const juce::String& path, int status, const juce::MemoryBlock& body, int delayMs)
{
    std::lock_guard<std::mutex> lock (mutex);
    routes[path] = {status, body, delayMs};
}

std::vector<LoopbackHttpServer::LoggedRequest> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return log;
}

// Works on the copy that requests() makes under the lock. The query is ignored: a request for
// "/a?x=1" counts for "/a".
int LoopbackHttpServer::countRequests (const juce::String& path) const
{
    int n = 0;
    for (const auto& r : requests())
        n += r.path() == path ? 1 : 0;
    return n;
}

void LoopbackHttpServer::run()
{
    while (! threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr)
            continue;
        serve (*client);
    }
}

void LoopbackHttpServer::serve (juce::StreamingSocket& client)
{
    juce::MemoryBlock received;
    char buffer[4096];
    int headerEnd = -1;
    // The client is the program under test: on a busy machine its request may come late.
    const auto limit = static_cast<juce::uint32> (sxtest::scaledTimeout (sxtest::hangLimitMs));
    const auto started = juce::Time::getMillisecondCounter();
    while (headerEnd < 0 && juce::Time::getMillisecondCounter() - started < limit && !threadShouldExit())
    {
        // Waiting at most 100 ms at a time lets the loop notice the time limit and the exit flag
        // while the client is silent.
        if (client.waitUntilReady (true, 100) != 1)
            continue;
        const int n = client.read (buffer, sizeof (buffer), false);
        if (n <= 0)
            return;
        received.append (buffer, (size_t)n);
        // Searches everything received so far, so a blank line split between two reads is still
        // found.
        headerEnd = received.toString().indexOf ("\r\n\r\n");
    }
    if (headerEnd < 0)
        return;

    const auto text = received.toString();
    LoggedRequest request;
    const auto head = text.substring (0, headerEnd);
    const auto firstLine = head.upToFirstOccurrenceOf ("\r\n", false, false);
    request.method = firstLine.upToFirstOccurrenceOf (" ", false, false);
    request.target = firstLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    request.headers = head.fromFirstOccurrenceOf ("\r\n", false, false);
    int contentLength = 0;
    for (const auto& line : juce::StringArray::fromLines (request.headers))
        if (line.startsWithIgnoreCase ("content-length:"))
            contentLength = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();
    // The 4 skips the CR LF CR LF that ends the headers; part of the body may have arrived with
    // them.
    const size_t bodyStart = (size_t)headerEnd + 4;
    while (received.getSize() < bodyStart + (size_t)contentLength && ! threadShouldExit())
    {
        if (client.waitUntilReady (true, 100) != 1)
            continue;
        const int n = client.read (buffer, sizeof (buffer), false);
        if (n <= 0)
            break;
        received.append (buffer, (size_t)n);
    }
    if (received.getSize() > bodyStart)
        request.body = juce::String::fromUTF8 (static_cast<const char*> (received.getData()) + bodyStart,
                                               (int)(received.getSize() - bodyStart));

    // An unknown path gets a 404 with an empty body. The route is copied so that the lock is free
    // during the delay, and the request is logged first, so a test can see it while its client
    // still waits.
    Route route {404, {}, 0};
    {
        std::lock_guard<std::mutex> lock (mutex);
        log.push_back (request);
        if (auto it = routes.find (request.path()); it != routes.end())
            route = it->second;
    }
    // Sleeps in 20 ms steps so that a long delay doesn't hold up the destructor; a delay of 50
    // takes three steps, about 60 ms.
    for (int waited = 0; waited < route.delayMs && ! threadShouldExit(); waited += 20)
        juce::Thread::sleep (20);
    if (threadShouldExit())
        return;
    juce::String reply;
    reply << "HTTP/1.1 " << route.status << " X\r\nContent-Length: " << (int)route.body.getSize()
          << "\r\nConnection: close\r\n\r\n";
    client.write (reply.toRawUTF8(), (int)reply.getNumBytesAsUTF8());
    client.write (route.body.getData(), (int)route.body.getSize());
}
} // namespace sxtest
