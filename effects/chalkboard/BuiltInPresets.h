#pragma once
// The effect's built-in presets: 27 looks, each an effect setting with its placed objects, made
// here in code (the same every time) and written with a rendered thumbnail by
// ChalkboardEffect::writeDefaultPresets.
#include "imaging/SxPropertySet.h"

#include <vector>

class SxImageRgbaBytes;

struct BuiltInPreset
{
    juce::String name;      // file name without extension ("Chalk 01")
    SxPropertySet settings; // the effect's keys from "smudgeFileName" on, objects included
};

// "Chalk 01" to "Chalk 10" (the photo object alone), "Flourish 01" to "Flourish 05" (the photo
// object with one to four further objects), "Template 01" to "Template 10" (five to nine objects),
// "Template Embed Art" (no photo object) and "Template No Bkgnd" (a transparent board), in that
// order. Objects are placed on a 1201 x 901 working image; clip art comes from the resource pack's
// "Chalkboard-Fun Stuff" group and is stored in the preset.
std::vector<BuiltInPreset> makeBuiltInPresets();

// A made-up photo (sky, sun, hills and a tree) that the thumbnails show the presets on.
SxImageRgbaBytes* makeSamplePhoto (int width, int height);

// The files of the built-in presets as the effect writes them into its preset folder: per preset
// "<name>.jpg" (its thumbnail, the preset on a made-up 400 x 300 photo) then "<name>.pre" (the
// settings as an XML property list).
struct BuiltInPresetFile
{
    juce::String fileName;
    juce::MemoryBlock bytes;
};
// Rendered here (slow: every thumbnail is a full render).
std::vector<BuiltInPresetFile> renderBuiltInPresetFiles();
// The same files as the build put them into the resource pack; empty when the pack has none.
std::vector<BuiltInPresetFile> packedBuiltInPresetFiles();
// Those of the pack's files that are named, in the order named; empty when one is missing.
std::vector<BuiltInPresetFile> packedBuiltInPresetFiles (const juce::StringArray& names);
// The names of the files, as the pack lists them, or as they would be rendered where it has none:
// read without reading the files.
juce::StringArray builtInPresetFileNames();
inline constexpr const char* builtInPresetsGroup = "Chalkboard-Built-in Presets";

// The preset applied to the photo by a new effect of its own, flattened onto opaque black; the
// caller owns the result.
SxImageRgbaBytes* renderPresetThumbnail (const SxPropertySet& preset, SxImageRgbaBytes& photo);
