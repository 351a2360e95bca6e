#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace sx::http
{
namespace
{
constexpr const char* builtInServiceUrl = "https://www.parlume.example";

std::mutex serviceMutex;
juce::String serviceOverride;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once (once, [] { curl_global_init (CURL_GLOBAL_DEFAULT); });
}

bool isHttpAddress (const juce::String& url)
{
    const auto lower = url.trim().toLowerCase();
    return (lower.startsWith ("http://") || lower.startsWith ("https://")) && ! url.containsAnyOf ("\r\n");
}

struct Transfer
{
    juce::MemoryBlock body;
    size_t limit;
    bool overLimit = false;
    const std::atomic<bool>* cancel;
};

size_t writeBody (char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*> (user);
    const size_t bytes = size * count;
    if (t.body.getSize() + bytes > t.limit)
    {
        t.overLimit = true;
        return 0; // makes curl stop with a write error
    }
    t.body.append (data, bytes);
    return bytes;
}

int progress (void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<Transfer*> (user)->cancel;
    return cancel != nullptr && cancel->load() ? 1 : 0;
}
} // namespace

juce::String encodeForm (const juce::StringPairArray& parameters)
{
    juce::StringArray pairs;
    for (int i = 0; i < parameters.size(); ++i)
        pairs.add (juce::URL::addEscapeChars (parameters.getAllKeys()[i], true) + "="
                   + juce::URL::addEscapeChars (parameters.getAllValues()[i], true));
    return pairs.joinIntoString ("&");
}

juce::String composeRequestHeaders (const juce::String& extraHeaders, bool hasBody, size_t bodySize)
{
    juce::String headers = extraHeaders;
    if (! headers.endsWithChar ('\n'))
        headers << "\r\n";
    if (hasBody)
    {
        if (! headers.containsIgnoreCase ("Content-Type"))
            headers << "Content-Type: application/x-www-form-urlencoded\r\n";
        headers << "Content-length: " << (juce::int64)bodySize << "\r\n";
        headers << "Connection: keep-alive\r\n";
    }
    if (! headers.endsWithChar ('\n'))
        headers << "\r\n";
    return headers;
}

Response perform (const Request& request, const std::atomic<bool>* cancel)
{
    Response response;
    if (! isHttpAddress (request.url))
    {
        response.error = "not an http or https address";
        return response;
    }
    initialiseCurlOnce();
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
    {
        response.error = "no transfer handle";
        return response;
    }

    const auto form = encodeForm (request.parameters);
    juce::String url = request.url;
    const bool post = request.method == Method::post;
    if (! post && form.isNotEmpty())
        url << (url.containsChar ('?') ? "&" : "?") << form;
    const auto body = form.toStdString();

    curl_slist* headerList = nullptr;
    const auto headerText = composeRequestHeaders (request.extraHeaders, post, body.size());
    for (const auto& line : juce::StringArray::fromLines (headerText))
        if (line.trim().isNotEmpty() && ! line.startsWithIgnoreCase ("Content-length:"))
            headerList = curl_slist_append (headerList, line.toRawUTF8());

    Transfer transfer {{}, request.maxResponseBytes, false, cancel};
    const auto urlText = url.toStdString();
    curl_easy_setopt (curl, CURLOPT_URL, urlText.c_str());
    curl_easy_setopt (curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (curl, CURLOPT_CONNECTTIMEOUT_MS, (long)juce::jmax (1, request.connectTimeoutMs));
    curl_easy_setopt (curl, CURLOPT_TIMEOUT_MS, (long)juce::jmax (1, request.totalTimeoutMs));
    curl_easy_setopt (curl, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)request.maxResponseBytes);
    curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt (curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt (curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt (curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt (curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt (curl, CURLOPT_USERAGENT, "Slatecraft");
    curl_easy_setopt (curl, CURLOPT_HTTPHEADER, headerList);
    if (post)
    {
        curl_easy_setopt (curl, CURLOPT_POST, 1L);
        curl_easy_setopt (curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt (curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)body.size());
    }

    const CURLcode result = curl_easy_perform (curl);
    long status = 0;
    curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = (int)status;
    if (transfer.overLimit)
        response.error = "reply larger than " + juce::String ((juce::int64)request.maxResponseBytes) + " bytes";
    else if (result != CURLE_OK)
        response.error = curl_easy_strerror (result);
    else if (status < 200 || status >= 300)
        response.error = "status " + juce::String (status);
    else
    {
        response.succeeded = true;
        response.body = std::move (transfer.body);
    }
    curl_slist_free_all (headerList);
    curl_easy_cleanup (curl);
    return response;
}

juce::String serviceBaseUrl()
{
    juce::String url;
    {
        std::lock_guard<std::mutex> lock (serviceMutex);
        url = serviceOverride;
    }
    if (url.isEmpty())
        url = juce::SystemStats::getEnvironmentVariable ("SX_SERVICE_URL", {});
    if (url.isEmpty() || ! isHttpAddress (url))
        url = builtInServiceUrl;
    while (url.endsWithChar ('/'))
        url = url.dropLastCharacters (1);
    return url;
}

void setServiceBaseUrl (const juce::String& url)
{
    std::lock_guard<std::mutex> lock (serviceMutex);
    serviceOverride = url;
}
} // namespace sx::http
