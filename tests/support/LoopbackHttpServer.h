#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and a free port, for tests of the outreach requests. It
// serves a table of routes (status, body, an optional delay before answering) and logs every
// request it receives (method, path with query, headers, body). One connection at a time, each
// answered and closed. It stops, and its thread ends, when the object goes.
#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <vector>

namespace sxtest
{
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Route
    {
        int status = 200;
        juce::MemoryBlock body;
        int delayMs = 0; // a delay longer than the client waits stands for a stalled server
    };
    struct LoggedRequest
    {
        juce::String method, target, headers, body;
        juce::String path() const { return target.upToFirstOccurrenceOf ("?", false, false); }
        juce::String query() const { return target.fromFirstOccurrenceOf ("?", false, false); }
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    void setRoute (const juce::String& path, int status, const juce::String& body, int delayMs = 0);
    void setRoute (const juce::String& path, int status, const juce::MemoryBlock& body, int delayMs = 0);
    // "http://127.0.0.1:<port>"
    juce::String baseUrl() const { return "http://127.0.0.1:" + juce::String (port); }
    std::vector<LoggedRequest> requests() const;
    int countRequests (const juce::String& path) const;

private:
    void run() override;
    void serve (juce::StreamingSocket& client);

    juce::StreamingSocket listener;
    int port = 0;
    mutable std::mutex mutex;
    std::map<juce::String, Route> routes;
    std::vector<LoggedRequest> log;
};
} // namespace sxtest
