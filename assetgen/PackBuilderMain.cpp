// The resource-pack builder: packs the pictures a manifest lists into the program's pack.
//
//   sx_packbuilder <manifest>... <pack file>
//
// Manifest lines: group, item name and file path separated by tabs (anything after is ignored);
// groups keep the order in which they first appear, items their order in the manifest.
#include "imaging/ResourcePackWriter.h"

#include <algorithm>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: sx_packbuilder <manifest>... <pack file>\n";
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto packFile = cwd.getChildFile (argv[argc - 1]);

    juce::StringArray lines;
    for (int i = 1; i < argc - 1; ++i)
    {
        juce::StringArray manifestLines;
        cwd.getChildFile (argv[i]).readLines (manifestLines);
        lines.addArray (manifestLines);
    }
    std::vector<SxResourcePackGroup> groups;
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            continue;
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        SxResourcePackItem item;
        if (fields.size() < 3 || !cwd.getChildFile (fields[2]).loadFileAsData (item.bytes))
        {
            std::cerr << "sx_packbuilder: cannot read the item of \"" << line << "\"\n";
            return 1;
        }
        item.name = fields[1];
        auto group =
            std::find_if (groups.begin(), groups.end(), [&] (const auto& g) { return g.name == fields[0]; });
        if (group == groups.end())
            group = groups.insert (groups.end(), SxResourcePackGroup{fields[0], {}});
        group->items.push_back (std::move (item));
    }

    packFile.getParentDirectory().createDirectory();
    juce::TemporaryFile temp (packFile);
    bool ok = false;
    {
        juce::FileOutputStream out (temp.getFile());
        ok = out.openedOk() && writeResourcePack (out, groups, 1);
        out.flush();
        ok = ok && out.getStatus().wasOk();
    }
    if (!ok || !temp.overwriteTargetFileWithTemporary())
    {
        std::cerr << "sx_packbuilder: cannot write " << packFile.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
