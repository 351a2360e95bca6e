#pragma once
// A shared library opened the first time the program needs one of its functions, instead of by the
// loader before main: libraries used only on rare roads (HTTP, printing, desktop entries) and the
// dozens they bring with them cost a launch nothing until that road is taken.
//
// open() asks the dynamic loader for the library by its file names (sonames such as
// "libcups.so.2", tried in order: a library built in more than one flavour) and finds each named
// function; a library that cannot be opened, or lacks a function, gives a result that is not
// usable, with a sentence for the person that says which library is missing. The library stays
// loaded for the rest of the process (a handle is never closed), so the functions found stay
// valid. Safe to call from any thread; the loader serialises the opening itself.
#include <juce_core/juce_core.h>

#include <initializer_list>

namespace sx
{
class OnDemandLibrary
{
public:
    // Opens the first of fileNames that the loader finds. purpose names, for the message, what the
    // library does for the person ("printing", "internet requests").
    static OnDemandLibrary open (std::initializer_list<const char*> fileNames, const juce::String& purpose);

    // Finds the function called name and stores it in target; when it is missing, target stays
    // null and the library is no longer usable.
    template <typename Function> void find (Function*& target, const char* name)
    {
        target = reinterpret_cast<Function*> (findSymbol (name));
    }

    // True when the library opened and every function asked for was found.
    bool isUsable() const { return handle != nullptr && missingFunction.isEmpty(); }

    // Why it is not usable, as a sentence for the person; empty when it is usable.
    juce::String problem() const;

private:
    void* findSymbol (const char* name);

    void* handle = nullptr;
    juce::String fileName, purpose, missingFunction;
};
} // namespace sx
