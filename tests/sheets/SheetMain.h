#pragma once
// The entry of the sheet tools: the picture goes to the path given as the only argument, else to
// <build>/<defaultName>. Exit status 0 when the sheet was written whole.
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace sxsheets
{
inline int run (int argc, char** argv, const char* defaultName, bool (*write) (const juce::File&))
{
    // As in the tests: a standalone application's tolerant X error handlers.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    const juce::File file = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                     : juce::File (SX_BUILD_DIR).getChildFile (defaultName);
    file.getParentDirectory().createDirectory();
    if (!write (file))
    {
        std::cerr << "The sheet was not written whole: " << file.getFullPathName() << "\n";
        return 1;
    }
    std::cout << file.getFullPathName() << "\n";
    return 0;
}
} // namespace sxsheets
