// Renders the chalkboard effect's built-in preset files (thumbnails and settings) for the resource
// pack, so that a first launch copies them instead of rendering 27 looks on the message thread.
//
//   sx_presetpack <pack without presets> <output folder> <manifest to write>
//
// The looks draw their clip art and textures from the given pack, which holds the same artwork as
// the final one. Writes one file per preset file and a manifest in sx_packbuilder's form.
#include "effects/chalkboard/BuiltInPresets.h"
#include "imaging/ResourcePack.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: sx_presetpack <pack> <output folder> <manifest>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    sx::setResourcePackFile (cwd.getChildFile (argv[1]));
    const auto folder = cwd.getChildFile (argv[2]);
    const auto manifest = cwd.getChildFile (argv[3]);
    folder.createDirectory();

    juce::String lines;
    for (const auto& file : renderBuiltInPresetFiles())
    {
        const auto target = folder.getChildFile (file.fileName);
        if (!target.replaceWithData (file.bytes.getData(), file.bytes.getSize()))
        {
            std::cerr << "sx_presetpack: cannot write " << target.getFullPathName() << "\n";
            return 1;
        }
        lines << builtInPresetsGroup << "\t" << file.fileName << "\t" << target.getFullPathName() << "\n";
    }
    if (!manifest.replaceWithText (lines))
    {
        std::cerr << "sx_presetpack: cannot write " << manifest.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
