/*
 * Header text is checked as composed, and whole requests go through perform() to a loopback
 * server. Routes are set first, then a Request is built on the server's base address, and the form
 * test also compares what the server logged with what was sent. A failure is expected back as a
 * result whose succeeded is false.
 */
#include "platform/HttpClient.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

using namespace sx::http;

TEST (HttpHeaders, BodyHeadersFollowTheCallersInOrderAndAGetGetsNone)
{
    struct Case
    {
        const char* extra;
        bool hasBody;
        const char* expected;
    };
    // The 7 passed below becomes the Content-length. "X-A: 1" gains a line end, while
    // "content-type: text/plain\r\n" is not given a second one. That lower-case name also keeps
    // the default form type out, so header names are matched ignoring case.
    const Case cases[] = {
        {"", false, "\r\n"},
        {"X-A: 1", false, "X-A: 1\r\n"},
        {"", true, "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-length: 7\r\nConnection: keep-alive\r\n"},
        {"content-type: text/plain\r\n", true, "content-type: text/plain\r\nContent-length: 7\r\nConnection: keep-alive\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (composeRequestHeaders (c.extra, c.hasBody, 7), juce::String (c.expected)) << c.extra;
}

TEST (HttpClient, PostsAFormAndGetsWithAQueryAgainstARealServer)
{
    sxtest::LoopbackHttpServer server;
    server.setRoute ("/form", 200, "thanks");
    juce::StringPairArray parameters;
    parameters.set ("email", "a b@example.org");
    parameters.set ("message", "InApp Email Signup:Slatecraft");

    Request post {server.baseUrl() + "/form", Method::post, parameters};
    const auto posted = perform (post);
    EXPECT_TRUE (posted.succeeded) << posted.error;
    EXPECT_EQ (posted.body.toString(), "thanks");

    Request get {server.baseUrl() + "/form", Method::get, parameters};
    EXPECT_TRUE (perform (get).succeeded);

    const auto log = server.requests();
    // Stops the test on a wrong count, since log[0] and log[1] would otherwise index past the end.
    ASSERT_EQ (log.size(), 2u);
    EXPECT_EQ (log[0].method, "POST");
    EXPECT_EQ (log[0].body, "email=a%20b%40example.org&message=InApp%20Email%20Signup%3ASlatecraft");
    EXPECT_TRUE (log[0].headers.contains ("Content-Type: application/x-www-form-urlencoded"));
    EXPECT_TRUE (log[0].headers.contains ("Connection: keep-alive"));
    EXPECT_FALSE (log[0].headers.contains ("keep - alive"));
    EXPECT_EQ (log[1].method, "GET");
    EXPECT_EQ (log[1].query(), log[0].body);
}

TEST (HttpClient, FailuresComeBackQuicklyAndNeverAsSuccess)
{
    sxtest::LoopbackHttpServer server;
    server.setRoute ("/stalled", 200, "late", 3000);
    juce::MemoryBlock big (5000, true);
    server.setRoute ("/big", 200, big);

    Request missing {server.baseUrl() + "/missing"};
    const auto notFound = perform (missing);
    EXPECT_FALSE (notFound.succeeded);
    EXPECT_EQ (notFound.status, 404);


    Request tooLarge {server.baseUrl() + "/big"};
    tooLarge.maxResponseBytes = 1000;
    const auto large = perform (tooLarge);
    EXPECT_FALSE (large.succeeded);
    // An answer over the cap is dropped whole: 5000 bytes against 1000 leave an empty body, not
    // the first 1000.
    EXPECT_EQ (large.body.getSize(), 0u);

    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", ""})
        EXPECT_FALSE (perform (Request {url}).succeeded) << url;

    // Last: the one-connection server stays busy with it until the test ends.
    Request stalled {server.baseUrl() + "/stalled"};
    stalled.totalTimeoutMs = 300;
    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (perform (stalled).succeeded);
    // The limit lies between the 300 ms timeout and the route's 3000, so waiting for the late
    // answer fails. Unsigned subtraction stays right if the counter wraps.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 2500u);
}

TEST (HttpClient, TheServiceAddressComesFromTheSettingThenTheEnvironment)
{
    setServiceBaseUrl ("http://127.0.0.1:9/");
    EXPECT_EQ (serviceBaseUrl(), "http://127.0.0.1:9");
    setServiceBaseUrl ({});
    EXPECT_TRUE (serviceBaseUrl().startsWith ("http"));
}
