#include "platform/UrlOpener.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (UrlOpener, OnlyWebAndMailAddressesAreOpened)
{
    const struct
    {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://www.example.com/slatecraft/info-Desktop.html", true},
        {"HTTP://example.com", true},
        {"mailto:support@example.com?subject=Slatecraft%20Support", true},
        {"https://example.com/$(touch /tmp/x)`id`\"'", true}, // odd, but only ever an argument
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.com", false},
        {"https:", false},
        {"https://", false},
        {"mailto:", false},
        {"-https://example.com", false},
        {"https://example.com/\nsecond line", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::isOpenableUrl (c.url), c.openable) << c.url;
    EXPECT_FALSE (
        sx::isOpenableUrl ("https://example.com/" + juce::String::repeatedString ("a", sx::kMaxUrlLength)));
}

TEST (UrlOpener, AddressReachesTheOpenerAsOneArgument)
{
    sxtest::TempFolder folder;
    const auto script = folder.child ("opener.sh");
    const auto record = folder.child ("args.txt");
    const auto marker = folder.child ("pwned");
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n",
                            false, false, "\n");
    script.setExecutePermission (true);
    sx::setUrlOpenerProgram (script.getFullPathName());

    const juce::String url = "https://example.com/?q=$(touch " + marker.getFullPathName() + ")";
    ASSERT_TRUE (sx::openUrl (url));
    for (int i = 0; i < 200 && !record.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    juce::Thread::sleep (50);
    juce::StringArray lines;
    lines.addLines (record.loadFileAsString());
    ASSERT_GE (lines.size(), 2);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], url);
    EXPECT_FALSE (marker.exists());

    EXPECT_FALSE (sx::openUrl ("file:///etc/passwd"));
    sx::setUrlOpenerProgram ({});
}
