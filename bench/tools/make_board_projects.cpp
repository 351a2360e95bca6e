// Writes the project of a board made through the program's roads (bench/BoardProjects.h), or of a
// board written by hand that the program cannot make (bench/HostileBoards.h):
//     sx_make_board_projects NAME FILE [--enlarge FACTOR]
// NAME is stars-N, largest-stars-N, by-hand-N, clip-art-N, image-N, bubble-N or photo-N, or one
// of the hand-written boards (paint-layer-16384, erase-mask-16384, paint-layers-16384-x4,
// stars-100-scale-20000, photo-500-unstored, bubbles-20000). --enlarge multiplies each added
// object's scale through the placement road. The measurement of the program opening such boards
// (bench/measure_board_open.py) makes its fixture projects with it.
#include "DataRoots.h"
#include "HostileBoards.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    const juce::String name = argc >= 3 ? juce::String::fromUTF8 (argv[1]) : juce::String();
    auto recipe = sxbench::namedBoard (name);
    const bool hostile = sxbench::isHostileBoard (name);
    float enlargement = 1.0f;
    if (argc == 5 && juce::String (argv[3]) == "--enlarge")
        enlargement = static_cast<float> (std::atof (argv[4]));
    if ((!recipe.has_value() && !hostile) || (argc != 3 && argc != 5) || !(enlargement > 0.0f) ||
        (hostile && enlargement != 1.0f))
    {
        std::fprintf (stderr,
                      "usage: %s NAME FILE [--enlarge FACTOR]\n"
                      "NAME: stars-N, largest-stars-N, by-hand-N, clip-art-N, image-N, bubble-N, photo-N\n"
                      "(N up to 500), or one of paint-layer-16384, erase-mask-16384, paint-layers-16384-x4,\n"
                      "stars-100-scale-20000, photo-500-unstored, bubbles-20000 (written by hand)\n",
                      argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    juce::String error;
    bool written = false;
    {
        const DataRoots roots; // the effect may write into the program's folders
        const auto file =
            juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
        if (hostile)
            written = sxbench::writeHostileBoard (file, name, error);
        else
        {
            recipe->enlargement = enlargement;
            written = sxbench::writeBoardProject (file, *recipe, error);
        }
    }
    if (!written)
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        return 1;
    }
    return 0;
}
