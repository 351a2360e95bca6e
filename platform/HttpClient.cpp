/*
 * Makes blocking http and https requests through libcurl, which is loaded at the first valid
 * request. perform checks the address, fetches the function table from curl(), builds the URL,
 * form and headers, then runs one transfer whose callbacks work on a Transfer on its own stack. A
 * response succeeds only with a 2xx status and a body within the limit. The service address is
 * chosen separately: override, then environment, then built-in.
 */
#include "platform/HttpClient.h"

#include "platform/OnDemandLibrary.h"

// Only the declarations: libcurl is opened at the first request, not linked.
#include <curl/curl.h>

#include <mutex>

namespace sx::http
{
namespace
{
constexpr const char* builtInServiceUrl = "https://www.parlume.example";

// Guards serviceOverride, which may be set on one thread while another reads it.
std::mutex serviceMutex;
juce::String serviceOverride;

// libcurl's functions, found when the first request is made; the library is set up once then.
struct Curl
{
    decltype (&curl_global_init) globalInit = nullptr;
    decltype (&curl_easy_init) easyInit = nullptr;
    decltype (&curl_easy_setopt) easySetopt = nullptr;
    decltype (&curl_easy_perform) easyPerform = nullptr;
    decltype (&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype (&curl_easy_strerror) easyStrerror = nullptr;
    decltype (&curl_easy_cleanup) easyCleanup = nullptr;
    decltype (&curl_slist_append) slistAppend = nullptr;
    decltype (&curl_slist_free_all) slistFreeAll = nullptr;
    juce::String problem; // empty when every function was found
};

const Curl& curl()
{
    // Initialised once, even when several threads make the first request together. A failure to
    // load is kept as well, so later requests report the same problem without trying again.
    static const Curl loaded = []
    {
        Curl c;
        auto library = OnDemandLibrary::open ({"libcurl-gnutls.so.4", "libcurl.so.4"}, "internet requests");
        library.find (c.globalInit, "curl_global_init");
        library.find (c.easyInit, "curl_easy_init");
        library.find (c.easySetopt, "curl_easy_setopt");
        library.find (c.easyPerform, "curl_easy_perform");
        library.find (c.easyGetinfo, "curl_easy_getinfo");
        library.find (c.easyStrerror, "curl_easy_strerror");
        library.find (c.easyCleanup, "curl_easy_cleanup");
        library.find (c.slistAppend, "curl_slist_append");
        library.find (c.slistFreeAll, "curl_slist_free_all");
        c.problem = library.problem();
        // The function pointers may be null when something was not found, so globalInit is called
        // only for a usable library, and perform tests problem before using the table.
        if (library.isUsable())
            c.globalInit (CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return loaded;
}

bool isHttpAddress (const juce::String& url)
{
    const auto lower = url.trim().toLowerCase();
    // Line breaks are refused because they end lines in an HTTP request.
    return (lower.startsWith ("http://") || lower.startsWith ("https://")) && ! url.containsAnyOf ("\r\n");
}

struct Transfer
{
    juce::MemoryBlock body;
    size_t limit;
    bool overLimit = false;
    // May be null for a request that cannot be cancelled; otherwise the flag must live until
    // perform returns.
    const std::atomic<bool>* cancel;
};

size_t writeBody (char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*> (user);
    const size_t bytes = size * count;
    // Tested before appending, so the body never outgrows the limit: with a limit of 1000 and 900
    // held, a chunk of 200 is refused. A body of exactly 1000 passes.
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
    // A nonzero answer makes curl abort the transfer, and perform then reports curl's own error
    // text.
    return cancel != nullptr && cancel->load() ? 1 : 0;
}
} // namespace

juce::String encodeForm (const juce::StringPairArray& parameters)
{
    juce::StringArray pairs;
    // Names and values are escaped before joining, so an "&" or "=" inside one is not taken for a
    // separator. Two parameters give "a=1&b=2", none give an empty text.
    for (int i = 0; i < parameters.size(); ++i)
        pairs.add (juce::URL::addEscapeChars (parameters.getAllKeys()[i], true) + "="
                   + juce::URL::addEscapeChars (parameters.getAllValues()[i], true));
    return pairs.joinIntoString ("&");
}

juce::String composeRequestHeaders (const juce::String& extraHeaders, bool hasBody, size_t bodySize)
{
    juce::String headers = extraHeaders;
    // Empty extra headers become a lone line break here; perform skips blank lines, so it does no
    // harm there.
    if (! headers.endsWithChar ('\n'))
        headers << "\r\n";
    if (hasBody)
    {
        // A content type given by the caller wins, in whatever letter case it is written.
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
    const Curl& api = curl();
    if (api.problem.isNotEmpty())
    {
        response.error = api.problem;
        return response;
    }
    CURL* handle = api.easyInit();
    if (handle == nullptr)
    {
        response.error = "no transfer handle";
        return response;
    }

    const auto form = encodeForm (request.parameters);
    juce::String url = request.url;
    const bool post = request.method == Method::post;
    // Without a post the form travels in the URL: "b=2" is added with "&" when the URL already has
    // a "?", else with "?". For a post the URL stays as given and the form becomes the body.
    if (! post && form.isNotEmpty())
        url << (url.containsChar ('?') ? "&" : "?") << form;
    const auto body = form.toStdString();

    curl_slist* headerList = nullptr;
    const auto headerText = composeRequestHeaders (request.extraHeaders, post, body.size());
    // Content-length is left out because curl writes that header itself from the body size set
    // below.
    for (const auto& line : juce::StringArray::fromLines (headerText))
        if (line.trim().isNotEmpty() && ! line.startsWithIgnoreCase ("Content-length:"))
            headerList = api.slistAppend (headerList, line.toRawUTF8());

    Transfer transfer {{}, request.maxResponseBytes, false, cancel};
    const auto urlText = url.toStdString();
    api.easySetopt (handle, CURLOPT_URL, urlText.c_str());
    api.easySetopt (handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 302 ends as the error "status 302".
    api.easySetopt (handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which would disturb a program with several
    // threads.
    api.easySetopt (handle, CURLOPT_NOSIGNAL, 1L);
    // At least 1 ms, because curl takes 0 as its default connect timeout, and as no limit at all
    // for the total time.
    api.easySetopt (handle, CURLOPT_CONNECTTIMEOUT_MS, (long)juce::jmax (1, request.connectTimeoutMs));
    api.easySetopt (handle, CURLOPT_TIMEOUT_MS, (long)juce::jmax (1, request.totalTimeoutMs));
    // Stops early when the server announces the size; writeBody enforces the limit when it does
    // not.
    api.easySetopt (handle, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)request.maxResponseBytes);
    api.easySetopt (handle, CURLOPT_WRITEFUNCTION, writeBody);
    api.easySetopt (handle, CURLOPT_WRITEDATA, &transfer);
    api.easySetopt (handle, CURLOPT_XFERINFOFUNCTION, progress);
    api.easySetopt (handle, CURLOPT_XFERINFODATA, &transfer);
    // curl calls the progress function only while this is 0, so cancelling depends on it.
    api.easySetopt (handle, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt (handle, CURLOPT_USERAGENT, "Slatecraft");
    api.easySetopt (handle, CURLOPT_HTTPHEADER, headerList);
    if (post)
    {
        api.easySetopt (handle, CURLOPT_POST, 1L);
        // curl does not copy these bytes, so body has to stay alive and unchanged until
        // easyPerform returns.
        api.easySetopt (handle, CURLOPT_POSTFIELDS, body.c_str());
        api.easySetopt (handle, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)body.size());
    }

    const CURLcode result = api.easyPerform (handle);
    // Stays 0 when no reply arrived.
    long status = 0;
    api.easyGetinfo (handle, CURLINFO_RESPONSE_CODE, &status);
    response.status = (int)status;
    // Comes before the result test, as curl reports the refused chunk only as a write error, which
    // would hide the reason.
    if (transfer.overLimit)
        response.error = "reply larger than " + juce::String ((juce::int64)request.maxResponseBytes) + " bytes";
    else if (result != CURLE_OK)
        response.error = api.easyStrerror (result);
    else if (status < 200 || status >= 300)
        response.error = "status " + juce::String (status);
    else
    {
        response.succeeded = true;
        response.body = std::move (transfer.body);
    }
    // The transfer uses the list, so it is freed only now.
    api.slistFreeAll (headerList);
    api.easyCleanup (handle);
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
    // An override that is not an http address falls back to the built-in one, not to the
    // environment variable.
    if (url.isEmpty() || ! isHttpAddress (url))
        url = builtInServiceUrl;
    // Trailing slashes all go, so a path starting with "/" can be appended.
    while (url.endsWithChar ('/'))
        url = url.dropLastCharacters (1);
    return url;
}

void setServiceBaseUrl (const juce::String& url)
{
    std::lock_guard<std::mutex> lock (serviceMutex);
    // Stored unchecked, since serviceBaseUrl judges it at each call; an empty text removes the
    // override.
    serviceOverride = url;
}
} // namespace sx::http
