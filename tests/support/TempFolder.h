#pragma once
// A temporary folder for one test, deleted with its contents when the object goes. The name is
// random, so that test processes running side by side never share (and delete) one folder.
#include <juce_core/juce_core.h>

namespace sxtest
{
class TempFolder
{
public:
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("slatecraft-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), "", false))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }
    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    const juce::File& get() const { return folder; }
    juce::File child (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};
} // namespace sxtest
