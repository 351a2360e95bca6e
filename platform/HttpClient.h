#pragma once
// HTTP requests of the program (the notification feed and its pictures, the newsletter signup),
// on libcurl.
//
// Every request has a connection time-out, a total time-out and a cap on the size of the reply; a
// reply over the cap is cut off and reported as a failure, never read whole. Redirects are not
// followed. Only http and https addresses are requested. A request can be cancelled from another
// thread through its cancel flag. perform may be called on any thread; it blocks until the reply
// has arrived, failed or timed out.
#include <juce_core/juce_core.h>

#include <atomic>

namespace sx::http
{
enum class Method
{
    get,
    post
};

struct Request
{
    juce::String url;
    Method method = Method::get;
    // Form parameters, in order: the query of a GET, the url-encoded body of a POST.
    juce::StringPairArray parameters;
    // Caller's header lines, CR LF separated.
    juce::String extraHeaders;
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    size_t maxResponseBytes = 4 * 1024 * 1024;
};

struct Response
{
    bool succeeded = false; // transfer completed with a 2xx status inside the limits
    int status = 0;
    juce::MemoryBlock body;
    juce::String error; // why it failed, for logs
};

Response perform (const Request& request, const std::atomic<bool>* cancel = nullptr);

// The parameters escaped and joined as a form ("a=1&b=x%20y"), in order.
juce::String encodeForm (const juce::StringPairArray& parameters);

// The request's header text: the caller's headers (CR LF appended when they do not end with a line
// feed, also when empty), then for a request with a body its Content-Type (unless the caller gave
// one; compared without regard to case) and Content-length, then "Connection: keep-alive";
// finally CR LF when the text does not end with a line feed. A GET gets nothing beyond the
// caller's headers. The Host line is left to the transport, which takes it from the address.
juce::String composeRequestHeaders (const juce::String& extraHeaders, bool hasBody, size_t bodySize);

// The address of the maker's web service that every outreach request is made to: the value given
// to setServiceBaseUrl (tests in the same process), else the environment's SX_SERVICE_URL (tests
// that launch the program start a local server and point it there), else the built-in https
// address, which also stands in for a chosen address that is not http or https. Never ends with '/'.
// No settings file chooses it: a file of outside origin never decides where requests go.
juce::String serviceBaseUrl();
void setServiceBaseUrl (const juce::String& url);
} // namespace sx::http
