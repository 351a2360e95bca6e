// Writes a project of a board with many placed objects of one kind (see bench/BoardProjects.h):
//     sx_make_board_projects KIND COUNT FILE
// KIND is clip-art, bubble or photo. The measurement of the program opening such boards
// (bench/measure_board_open.py) makes its fixture projects with it.
#include "BoardProjects.h"
#include "DataRoots.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    const auto kind = argc == 4 ? sxbench::boardObjectsNamed (argv[1]) : std::nullopt;
    const int count = argc == 4 ? std::atoi (argv[2]) : -1;
    if (!kind.has_value() || count < 0)
    {
        std::fprintf (stderr, "usage: %s clip-art|bubble|photo COUNT FILE\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    juce::String error;
    bool written = false;
    {
        const DataRoots roots; // the effect may write into the program's folders
        written = sxbench::writeBoardProject (
            juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[3])), *kind,
            count, error);
    }
    if (!written)
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        return 1;
    }
    return 0;
}
