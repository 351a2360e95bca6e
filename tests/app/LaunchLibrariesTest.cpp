// What the dynamic loader must map before the program's first line runs: every library named here
// costs every launch, so the libraries of rare roads are opened when first used instead.
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

TEST (LaunchLibraries, TheProgramLinksNoneOfTheLibrariesItOpensOnFirstUse)
{
    const auto program = juce::File (SX_BUILD_DIR).getChildFile ("app/Slatecraft");
    ASSERT_TRUE (program.existsAsFile());
    juce::ChildProcess readelf;
    ASSERT_TRUE (readelf.start (juce::StringArray{"readelf", "-d", program.getFullPathName()}));
    const auto dynamic = readelf.readAllProcessOutput();
    ASSERT_TRUE (dynamic.contains ("(NEEDED)")) << dynamic;
    for (const char* onFirstUse : {"libcurl", "libcups", "libgio", "libglib", "libgobject"})
        EXPECT_FALSE (dynamic.contains (onFirstUse)) << onFirstUse << " is linked:\n" << dynamic;
}
