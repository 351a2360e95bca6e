#pragma once
// The program's built-in presets in a layer's preset folder. The folder is the person's as much as
// the program's: beside the built-in files it holds the person's own presets (saving one under a
// built-in's name replaces that preset's files, whatever their letter case), and the person
// deletes presets, built-in ones too. A hidden record in the folder lists each built-in file
// written there with a fingerprint of its bytes: a listed file that still matches is the
// program's own, whole and unchanged; a listed file that is gone was removed by the person; a
// file never listed was never written (its write failed, as on a full disk or past a file-size
// limit) or is the person's. The files of one preset share their name without the extension
// ("Chalk 01.jpg" and "Chalk 01.pre"). Every file goes through a temporary file and a rename
// (platform/SafeFileWrite), so a failed write leaves neither part of a file nor a temporary one,
// and the files of one preset are written as a pair: when one of them cannot be written, none of
// the pair's new files is put in place.
#include <juce_core/juce_core.h>

#include <vector>

class Layer;

// The bytes of one preset file to write.
struct PresetFileBytes
{
    juce::String fileName;
    const void* data = nullptr;
    int size = 0;
};

// Which built-in files a write puts into the folder.
enum class BuiltInPresetWrite
{
    // Every file, in place of one of the program's that the person left unchanged; a file that is
    // gone is written again. A first launch, a newer version's presets, the rebuild command.
    replacingOurs,
    // Only files never written before, and only into presets whose files are all the program's,
    // whole, and none removed: what an earlier write could not put there, without bringing back a
    // preset the person deleted or touching one they made their own. Files of ours found there
    // whole but missing from the record (its write failed) are listed again. A later launch.
    missingOnly,
};

// A built-in file that could not be written, and why: a sentence ending with the system's reason
// ("Writing the file failed: File too large").
struct PresetFileFailure
{
    juce::File file;
    juce::String reason;
};

struct BuiltInPresetFilesWritten
{
    std::vector<bool> written; // for each file given, whether its bytes were written now
    // The files that could not be written, in the order given: a file whose preset's other file
    // failed carries that file's reason.
    std::vector<PresetFileFailure> failures;
};

// Writes built-in presets into the layer's preset folder as `how` says, creating the folder, and
// leaves it as writing them one after the other would (a name given twice ends with its last
// bytes), but writes the files side by side and the record once. Names that are empty or hold
// path separators or ".." are refused (neither written nor failed).
BuiltInPresetFilesWritten
writeBuiltInPresetFiles (const Layer& layer, const std::vector<PresetFileBytes>& files,
                         BuiltInPresetWrite how = BuiltInPresetWrite::replacingOurs);
// One file, replacing one of ours. False when the file was left alone or could not be written.
bool writeBuiltInPresetFile (const Layer& layer, const juce::String& fileName, const void* data, int size);

// The names among fileNames that the folder's record does not list: all that a missingOnly write
// may have to write. Reads the record alone, so that a launch with nothing missing reads no preset.
juce::StringArray builtInPresetFilesNeverWritten (const Layer& layer, const juce::StringArray& fileNames);
