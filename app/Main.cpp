// The process entry: hands the files of this launch to a copy that already runs (and ends), or
// becomes the running copy and starts the application.
#include "app/ChalkboardApp.h"
#include "platform/SingleInstance.h"

#include <cstdio>

int main (int argc, char* argv[])
{
    std::vector<juce::String> paths;
    const auto here = juce::File::getCurrentWorkingDirectory();
    for (int i = 1; i < argc; ++i)
    {
        const auto argument = juce::String::fromUTF8 (argv[i]);
        if (argument.isNotEmpty())
            paths.push_back (here.getChildFile (argument).getFullPathName());
    }

    sx::SingleInstance::Outcome outcome;
    juce::String problem;
    auto instance = sx::SingleInstance::claim (ChalkboardApp::kProductName, paths, outcome, problem);
    if (outcome == sx::SingleInstance::Outcome::handedOver)
        return 0;
    if (outcome == sx::SingleInstance::Outcome::failed)
    {
        std::fprintf (stderr, "%s: could not hand the files to the running copy: %s\n",
                      ChalkboardApp::kProductName, problem.toRawUTF8());
        return 1;
    }
    if (problem.isNotEmpty())
        std::fprintf (stderr, "%s: later launches cannot hand files over: %s\n", ChalkboardApp::kProductName,
                      problem.toRawUTF8());

    GenericApplication::setLaunchState (std::move (instance), std::move (paths));
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new ChalkboardApp(); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
