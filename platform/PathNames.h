#pragma once
// Names of files given from outside (a command line, a later launch's hand-over, the text of a
// symbolic link, a settings file) made into files.
#include <juce_core/juce_core.h>

namespace sx
{
// The file an absolute or relative name stands for, relative names taken against base. "." and
// ".." are resolved as the system resolves them: ".." at the root stays at the root, so
// "/photos/../../../dev/zero" is "/dev/zero" (the framework's own resolution drops the root there
// and makes it "dev/zero" under the working folder, a file that does not exist), and ".." after a
// symbolic link to a folder leads to the parent of the folder the link names, not back to the
// folder holding the link. Other symbolic links stay as they are named.
juce::File fileFromPathName (const juce::String& name, const juce::File& base);

// The same for a name that is absolute as it stands ("~" means nothing special): the text of a
// symbolic link taken against the folder that holds the link.
juce::File fileFromLiteralPathName (const juce::String& name, const juce::File& base);

// The file a full path name kept by the program (in its settings) names, or none when the text is
// not such a name: absolute, with no empty, "." or ".." name and no "/" at the end (the root alone
// excepted), as every full path name of the framework is. The framework makes a file of other text
// ("/./././…", "////…") in time growing with the square of its length.
juce::File fileFromKeptPathName (const juce::String& name);
} // namespace sx
