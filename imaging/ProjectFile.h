#pragma once
// Project files (".jhp"): the whole document in one file, so the user can close the program and go
// on later: the full-resolution photo with its resolution, the layer stack with every layer's
// settings (the chalkboard effect's placed objects included) and the colour history, in the
// container that user presets use ("VER3": body, then a 400 x 400 JPEG of the result).
//
// Reading takes the whole file first and checks it before anything of the open document is
// touched: a file that is cut short, damaged (its photo or its layers' stored settings, or far more
// settings than a project holds), or holds no photo is refused with a sentence for the user. Three layouts
// are read: "VER3", the older "VER2" (no thumbnail) and the oldest layout (an int32, an XML property list
// ending in a NUL byte, then the photo as an "IMAG" chunk), which carries no resolution. Writing goes through
// a temporary file that replaces the old project only once complete.
#include "imaging/SxImageRef.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxPropertySet.h"

#include <functional>
#include <optional>

namespace sx::project
{
// The keys of the photo and its resolution in a project body.
inline constexpr const char* photoKeyPrefix = "ORIG_IMAGE";
inline constexpr const char* widthDpiKey = "doc_WidthDPI";
inline constexpr const char* heightDpiKey = "doc_HeightDPI";
// Larger project files are refused before they are read.
inline constexpr juce::int64 maxProjectBytes = juce::int64 (2) << 30;

struct ProjectDocument
{
    SxPropertySet body;                 // the stack and colour-history keys (the photo's key removed)
    SxImageRef<SxImageRgbaBytes> photo; // the full-resolution photo
    std::optional<float> dpiX, dpiY;    // absent in the oldest layout, which leaves them as they are
};

// How a reader checks a layer's stored settings (a property list kept as text under key, in the
// body read so far) before the project is taken: ok when it reads back, else why not. A caller that
// learns more of the same text (what the layer would make of it) gives its own, which reads the
// text once for both; by default the text is only checked (checkStoredSetXml).
using StoredLayerTextCheck = std::function<juce::Result (const SxPropertySet& body, const juce::String& key,
                                                         const juce::String& text)>;

// Reads and checks a whole project file. Nothing when it cannot be used; error says why.
std::optional<ProjectDocument> readProjectFile (const juce::File& file, juce::String& error,
                                                const StoredLayerTextCheck& checkLayerText = {});
// The same over bytes in memory (fuzzing); fileName, when given, is named in the messages.
std::optional<ProjectDocument> readProjectData (const void* data, size_t size, juce::String& error,
                                                const juce::String& fileName = {},
                                                const StoredLayerTextCheck& checkLayerText = {});

// Adds the photo (compact stored form) and its resolution to a body. False when the photo is too
// large for the stored form (wider or higher than 32767 pixels).
bool writeDocumentKeys (SxPropertySet& body, SxImageRgbaBytes& photo, float dpiX, float dpiY);

// Writes a project: the body (the stack and colour-history keys already in it) with the photo's
// keys added, then the thumbnail of the rendered picture. True when the new file is in place; on
// failure error says why and an existing file is unchanged.
bool writeProjectFile (const juce::File& file, SxPropertySet body, SxImageRgbaBytes& photo, float dpiX,
                       float dpiY, const SxImageRgbaBytes* renderedPicture, juce::String& error);
// The same with the thumbnail already made (makeContainerThumbnail; empty for none), for a caller
// that must read the picture at a moment of its own choosing.
bool writeProjectFile (const juce::File& file, SxPropertySet body, SxImageRgbaBytes& photo, float dpiX,
                       float dpiY, const juce::MemoryBlock& thumbnail, juce::String& error);
} // namespace sx::project
