#include "app/ProductEntry.h"

#include "app/ChalkboardApp.h"
#include "platform/ChildStart.h"
#include "platform/FreedMemory.h"
#include "platform/OutsideText.h"
#include "platform/PathNames.h"
#include "platform/SingleInstance.h"
#include "platform/XDisplayConnection.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int runProduct (int argc, char* argv[], juce::JUCEApplicationBase* (*createApplication)())
{
    sx::limitAllocatorArenas();
    // Under a file-size limit (ulimit -f) a write past it would end the process with SIGXFSZ, the
    // drawing lost and a temporary file left behind. Ignored, the write fails with EFBIG ("File
    // too large") instead, which every writer counts, cleans up after and tells. The programs it
    // starts get every signal back at its default (platform/ChildStart.h).
    std::signal (SIGXFSZ, SIG_IGN);
    sx::resetSignalsInForkedChildren();

    // A file name is any bytes; only names that are valid UTF-8 become strings (the framework's
    // strings overrun their buffers on malformed UTF-8), and the framework gets only those.
    std::vector<juce::String> paths;
    std::vector<juce::String> refused;
    std::vector<std::string> refusedBytes; // handed to a running copy, which tells the person
    std::vector<const char*> checkedArgv;
    checkedArgv.push_back (argc > 0 && sx::isValidUtf8 (argv[0], std::strlen (argv[0])) ? argv[0]
                                                                                        : ChalkboardApp::kProductName);
    const auto here = juce::File::getCurrentWorkingDirectory();
    for (int i = 1; i < argc; ++i)
    {
        const auto argument = sx::stringFromOutsideUtf8 (argv[i], std::strlen (argv[i]));
        if (!argument)
        {
            refused.push_back (sx::printableBytes (argv[i], std::strlen (argv[i])));
            refusedBytes.emplace_back (argv[i]);
            std::fprintf (stderr, "%s: cannot open \"%s\": the name is not valid UTF-8\n",
                          ChalkboardApp::kProductName, refused.back().toRawUTF8());
            continue;
        }
        checkedArgv.push_back (argv[i]);
        if (argument->isNotEmpty())
            paths.push_back (sx::fileFromPathName (*argument, here).getFullPathName());
    }

    // The framework's window system goes on without a display and crashes at the first window, so
    // the display is opened first (and held while the framework runs, see XDisplayConnection):
    // before the claim, which a launch without one then holds only as long as it takes to let it
    // go again. Such a launch still hands its files to a copy running on a display (from a remote
    // terminal, say), which shows them.
    const sx::XDisplayConnection display (std::getenv ("DISPLAY"));

    sx::SingleInstance::Outcome outcome;
    juce::String problem;
    auto instance =
        sx::SingleInstance::claim (ChalkboardApp::kProductName, paths, outcome, problem, refusedBytes);
    if (outcome == sx::SingleInstance::Outcome::handedOver)
        return 0;
    if (outcome == sx::SingleInstance::Outcome::failed)
    {
        std::fprintf (stderr, "%s: could not hand the files to the running copy: %s\n",
                      ChalkboardApp::kProductName, problem.toRawUTF8());
        return 1;
    }
    if (!display.isOpen())
    {
        // Nothing is written yet; the claim goes with `instance` (its socket removed, its lock freed).
        std::fprintf (stderr, "%s: %s\n", ChalkboardApp::kProductName, display.problem().toRawUTF8());
        return 1;
    }
    if (problem.isNotEmpty())
        std::fprintf (stderr, "%s: later launches cannot hand files over: %s\n", ChalkboardApp::kProductName,
                      problem.toRawUTF8());

    // A window close reaches the window on a display without a window manager too.
    display.makeCloseMessageKnown();
    GenericApplication::setLaunchState (std::move (instance), std::move (paths), std::move (refused));
    juce::JUCEApplicationBase::createInstance = createApplication;
    checkedArgv.push_back (nullptr);
    return juce::JUCEApplicationBase::main (static_cast<int> (checkedArgv.size()) - 1, checkedArgv.data());
}
