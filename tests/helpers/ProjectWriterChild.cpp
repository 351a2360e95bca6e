// A process that saves one project and ends: the kill-during-save test starts it and kills it
// while it writes. Arguments: the project path, the photo's width, height and pattern seed.
#include "imaging/ProjectFile.h"
#include "helpers/NoisePhoto.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: %s PROJECT WIDTH HEIGHT SEED\n", argv[0]);
        return 2;
    }
    const juce::File target (juce::String::fromUTF8 (argv[1]));
    auto photo = sxtest::noisePhoto (std::atoi (argv[2]), std::atoi (argv[3]), (juce::uint32) std::strtoul (argv[4], nullptr, 10));
    SxPropertySet body;
    body.setInt ("LayerCount", 1);
    body.setString ("ClassName1", "ChalkboardEffect");
    juce::String error;
    if (! sx::project::writeProjectFile (target, body, *photo, 300.0f, 300.0f, photo.get(), error))
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        return 1;
    }
    return 0;
}
