// GLib ends the process (SIGTRAP, "creating thread 'gmain'") when it cannot make a thread it needs:
// its worker, which the first desktop entry read starts, and the session bus's, which a launch
// starts. With no thread to be had, nothing is asked of GIO.
#include "outreach/DesktopApps.h"
#include "support/RefusedThreads.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

// With threads refused (the per-user limit reached) an entry is passed over, as one that is no
// application, and a launch is refused with a reason; once threads can be had, both go through.
TEST (GlibThreads, WithoutThreadsNothingIsAskedOfGioAndOnceTheyCanBeHadAllIs)
{
    sxtest::TempFolder temp;
    const auto launches = temp.child ("launches.txt");
    const auto script = temp.child ("record.sh");
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + launches.getFullPathName() + "'\n",
                            false, false, "\n");
    script.setExecutePermission (true);
    const juce::String entry =
        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + script.getFullPathName() + " %f\n";
    sx::desktop::DesktopApp app;
    app.entryFile = temp.child ("viewer.desktop");
    ASSERT_TRUE (app.entryFile.replaceWithText (entry, false, false, "\n"));
    const auto picture = temp.child ("picture.png");
    ASSERT_TRUE (picture.create());

    juce::String error;
    {
        const sxtest::RefusedThreads refused;
        EXPECT_FALSE (sx::desktop::readDesktopEntry (entry.toRawUTF8(), entry.getNumBytesAsUTF8()));
        EXPECT_FALSE (sx::desktop::launchWithFile (app, picture, error));
        EXPECT_TRUE (error.contains ("no more threads")) << error;
    }
    EXPECT_FALSE (launches.exists());

    const auto read = sx::desktop::readDesktopEntry (entry.toRawUTF8(), entry.getNumBytesAsUTF8());
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->name, "Viewer");
    ASSERT_TRUE (sx::desktop::launchWithFile (app, picture, error)) << error;
    EXPECT_TRUE (
        sxtest::waitUntil ([&] { return launches.loadFileAsString().contains (picture.getFullPathName()); }));
}
