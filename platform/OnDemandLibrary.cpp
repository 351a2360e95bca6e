/*
 * Wraps dlopen and dlsym so that a failure is kept as state: open tries the names, findSymbol
 * notes a missing function, and problem turns either into a sentence.
 */
#include "platform/OnDemandLibrary.h"

#include <dlfcn.h>

namespace sx
{
OnDemandLibrary OnDemandLibrary::open (std::initializer_list<const char*> fileNames,
                                       const juce::String& purpose)
{
    OnDemandLibrary library;
    library.purpose = purpose;
    for (const char* name : fileNames)
    {
        // Gives the message a name to show when none of them opens.
        if (library.fileName.isEmpty())
            library.fileName = name;
        // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL
        // keeps the library's symbols out of later lookups by others.
        library.handle = dlopen (name, RTLD_NOW | RTLD_LOCAL);
        if (library.handle != nullptr)
        {
            library.fileName = name;
            break;
        }
    }
    return library;
}

void* OnDemandLibrary::findSymbol (const char* name)
{
    // A null handle means RTLD_DEFAULT to glibc's dlsym, which could find the name in another
    // library.
    if (handle == nullptr)
        return nullptr;
    void* symbol = dlsym (handle, name);
    if (symbol == nullptr && missingFunction.isEmpty())
        missingFunction = name;
    return symbol;
}

juce::String OnDemandLibrary::problem() const
{
    if (handle == nullptr)
        return "The system library " + fileName + " that " + purpose + " needs cannot be opened, so " +
               purpose + " is not available. Installing the package that holds it makes it work.";
    if (missingFunction.isNotEmpty())
        return "The system library " + fileName + " is too old or damaged: it has no " + missingFunction +
               ", so " + purpose + " is not available.";
    return {};
}
} // namespace sx
