#pragma once
// Names of files given from outside (a command line, a later launch's hand-over) made into files.
#include <juce_core/juce_core.h>

namespace sx
{
// The file an absolute or relative name stands for, relative names taken against base. "." and
// ".." are resolved by their names, as the system resolves them: ".." at the root stays at the
// root, so "/photos/../../../dev/zero" is "/dev/zero" (the framework's own resolution drops the
// root there and makes it "dev/zero" under the working folder, a file that does not exist).
juce::File fileFromPathName (const juce::String& name, const juce::File& base);
} // namespace sx
