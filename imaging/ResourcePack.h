#pragma once
// The resource pack: textures, smudges, edge masks, clip art and their thumbnails in one file of
// named groups of items ("<resource pack name>.bin").
//
// Layout (little-endian): int64 P at 0 (only its low 32 bits count); at P an int64 index length n
// (low 32 bits) and n bytes of index: a property set in its key/value stream form. Every key is a
// group; a value holding the XML property list of a set with "Count", "Name<i>", "Location<i>" and
// "Size<i>" lists the group's items (file name with extension, absolute offset, length); any other
// value is kept as the group's alias. "binaryFileVersion" (itself a group without items) above 0
// means every item byte is stored exclusive-or'ed with kResourcePackMask.
//
// Items are found by exact group name and by item name with or without its extension, case
// sensitively, first match in index order. Nothing is reported: a missing pack has no groups, a
// missing item leaves outputs untouched, an undecodable one gives a null image.
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sx
{
inline constexpr uint8_t kResourcePackMask = 0x5c;

// The base name of a file name: the part after the last '/' and before the last '.' after it.
juce::String fileNameWithoutExtension (const juce::String& name);
} // namespace sx

struct ResourcePackEntry
{
    int count = 0;
    juce::String groupName;
    std::vector<juce::String> names;
    std::vector<int32_t> locations;
    std::vector<int32_t> sizes;
    juce::String alias;
};

// One pack file with its index, read once at construction. Item reads open the file anew, so any
// number of threads may read items at the same time.
class SxResourcePack
{
public:
    explicit SxResourcePack (const juce::File& packFile);

    const juce::File& getFile() const { return file; }
    int getVersion() const { return version; }
    const std::vector<ResourcePackEntry>& getEntries() const { return entries; }

    int getGroupCount (const juce::String& group) const;
    std::vector<juce::String> getGroupNames (const juce::String& group, bool keepExtension) const;
    // The item's bytes (unmasked); false, with out untouched, when the item is not found or the
    // pack cannot deliver its bytes.
    bool readItem (const juce::String& group, const juce::String& itemName, juce::MemoryBlock& out) const;

    // The item decoded by the image formats (PNG, JPEG, GIF, JRA); null when missing or undecodable.
    juce::Image loadImage (const juce::String& group, const juce::String& itemName) const;
    // A new colour image (straight alpha; the caller owns it), or null.
    SxImageRgbaBytes* loadRgbaImage (const juce::String& group, const juce::String& itemName) const;
    // A new 8-bit image of (red + green + blue) div 3 of the colour image (alpha ignored;
    // transparent pixels are 0), or null.
    SxImageAlphaByte* loadAlphaImage (const juce::String& group, const juce::String& itemName) const;

private:
    juce::File file;
    int version = 0;
    std::vector<ResourcePackEntry> entries;
};

namespace sx
{
// Where the program's pack is looked for: the file set with setResourcePackFile, else the first
// existing one of resourcePackCandidates for the running executable (the first candidate when
// none exists).
juce::File resourcePackFile();
// The places of "<pack name>.bin", in the order they are tried: beside the executable's folder
// in "resources" (the build tree) or inside it, in "../share/<pack name in lower case>/" (an
// installed program), then the absolute path the environment variable SX_RESOURCE_PACK names.
std::vector<juce::File> resourcePackCandidates (const juce::File& executableFolder,
                                                const juce::String& packName,
                                                const juce::String& fromEnvironment);
// Replaces the file looked for; takes effect only before the pack is first used.
void setResourcePackFile (const juce::File& file);
// The program's pack, its index read on first use (once, whichever thread asks first).
const SxResourcePack& resourcePack();
} // namespace sx

// The program-wide operations on sx::resourcePack(), as SxResourcePack describes them.
void loadResourcePackIndex();
int getResourceGroupCount (const juce::String& group);
std::vector<juce::String> getResourceGroupNames (const juce::String& group, bool keepExtension);
// A new byte array (the caller owns it) and its length; outputs untouched when not found.
bool readResourceData (const juce::String& group, const juce::String& itemName, std::unique_ptr<char[]>& data,
                       int& size);
juce::Image loadResourceImage (const juce::String& group, const juce::String& itemName);
SxImageRgbaBytes* loadResourceRgbaImage (const juce::String& group, const juce::String& itemName);
SxImageAlphaByte* loadResourceAlphaImage (const juce::String& group, const juce::String& itemName);
// Replaces the block's contents with the item's bytes; leaves it unchanged when not found.
bool loadResourceBlock (const juce::String& group, const juce::String& itemName, juce::MemoryBlock& block);
