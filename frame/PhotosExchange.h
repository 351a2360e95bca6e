#pragma once
// The file side of the Photos editing exchange, apart from any window: which hand-overs come from
// the Photos extension, the adjustment-data file (".photosData": "VER2" and the effect's settings
// as a key/value stream) and the format a photo is written back in.
#include "imaging/ProjectFile.h"
#include "imaging/SxPropertySet.h"
#include "imaging/codecs/PhotoEncoders.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace sx::photos
{
inline constexpr const char* kAdjustmentDataExtension = ".photosData";
inline constexpr const char* kAdjustmentDataMagic = "VER2";
// Adjustment data holds the look's settings, the pictures of a board's placed photos among them,
// so it grows as large as a project's settings may; the writer refuses anything larger.
inline constexpr juce::int64 kMaxAdjustmentDataBytes = sx::project::maxProjectBytes;

// A path as handed over, without the double quotes a path holding a space arrives in.
juce::String unquoted (const juce::String& path);

// Whether the path lies in the Photos extension's container: it holds "Container" and
// "PhotosPlugin" (letter case ignored).
bool isContainerPath (const juce::String& path);

// The settings in an adjustment-data file: an empty set for an empty file (an edit never applied
// before), the body of a "VER2" file; nothing for a missing, oversized or foreign file, one that
// is not a regular file (a FIFO, a device), or one whose body announces far more settings than a
// look holds, a layer stack's included (see sx::mostStoredStackPairs).
std::optional<SxPropertySet> readAdjustmentData (const juce::File& file);

// Writes "VER2" and the settings through a temporary file renamed over the old one (folders made
// as needed). False with a sentence in error when it cannot.
bool writeAdjustmentData (const juce::File& file, const SxPropertySet& settings, juce::String& error);

// The format a photo is written back in, by its name: JPEG for .jpg and .jpeg, PNG for .png, TIFF
// for .tif and .tiff (any letter case); nothing for any other name (HEIC, for one), which is not
// written at all.
std::optional<SavedPhotoFormat> writeBackFormat (const juce::File& photo);
} // namespace sx::photos
