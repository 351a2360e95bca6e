/*
 * Parses a pack's index into entries held in memory, then fetches item bytes by offset from the
 * file on each request. Construction follows the header's offset to the index block and passes it
 * through SxPropertySet, making one entry from each key read. Image loading is layered on
 * readItem: loadImage decodes the bytes, loadRgbaImage wraps the result, and loadAlphaImage
 * reduces that to a single plane. The free functions at the end go through one shared pack built
 * on first use, so setResourcePackFile has to be called before them.
 */
#include "imaging/ResourcePack.h"
#include "platform/HostNames.h"
#include "platform/AppPaths.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/SxPropertySet.h"
#include "platform/XmlGuard.h"

#include <algorithm>
#include <mutex>

namespace
{
// Only the low 32 bits of the header's 64-bit fields count, as a signed value.
int32_t low32 (juce::int64 v)
{
    // Going through unsigned types drops the high half: 0x100000010 gives 16, and 0xffffffff gives
    // -1, which the constructor's sign checks turn away.
    return static_cast<int32_t> (static_cast<uint32_t> (static_cast<uint64_t> (v)));
}

// Limits of what an index may hold; a pack beyond them is damaged or hostile, and what lies beyond
// is not read.
constexpr juce::int64 kMaxIndexBytes = juce::int64{64} << 20;
constexpr int kMaxGroups = 65536;
constexpr int kMaxItemsPerGroup = 65536;

sx::XmlLimits groupXmlLimits()
{
    // "plist", "dict", then alternating "key" and "string" elements: three levels.
    sx::XmlLimits limits;
    limits.maxDepth = 4;
    // Two elements for "plist" and "dict", then six an item: a key and a string for each of its
    // name, location and size.
    limits.maxElements = 2 + 2 * 3 * kMaxItemsPerGroup;
    return limits;
}

// names, locations and sizes are filled together and stay the same length, which readItem relies
// on when it uses one index for all three. An alias entry leaves them empty and its count at 0.
ResourcePackEntry readEntry (const juce::String& key, const juce::String& value)
{
    ResourcePackEntry entry;
    entry.groupName = key;
    // A value that is no XML within the limits is an alias (read through the XML guard, so a
    // hostile value's nesting is bounded).
    const auto xml = value.trimStart().startsWithChar ('<') ? sx::parseCheckedXml (value, groupXmlLimits())
                                                            : nullptr;
    if (xml == nullptr)
    {
        entry.alias = value;
        return entry;
    }
    SxPropertySet group;
    group.restoreFromXml (*xml);
    // Every item takes three keys, which bounds a damaged count.
    const int count = std::min ({group.getIntValue ("Count", 0), group.getAllProperties().size(), kMaxItemsPerGroup});
    // A negative count never enters the loop. An absent item key reads as an empty name or as 0
    // and does not end the list.
    for (int i = 0; i < count; ++i)
    {
        const juce::String n (i);
        entry.names.push_back (group.getValue ("Name" + n, {}));
        entry.locations.push_back (group.getIntValue ("Location" + n, 0));
        entry.sizes.push_back (group.getIntValue ("Size" + n, 0));
    }
    entry.count = static_cast<int> (entry.names.size());
    return entry;
}
} // namespace

juce::String sx::fileNameWithoutExtension (const juce::String& name)
{
    // With no '/' the search gives -1, so start is 0. The dot must lie beyond start:
    // "clip/star.v2.png" gives "star.v2", while ".png" and the "c" of "a.b/c" are kept whole.
    const int start = name.lastIndexOfChar ('/') + 1;
    const int dot = name.lastIndexOfChar ('.');
    return dot > start ? name.substring (start, dot) : name.substring (start);
}

// Each failed check returns with version still 0 and no entries, so an absent or damaged file
// behaves as an empty pack.
SxResourcePack::SxResourcePack (const juce::File& packFile) : file (packFile)
{
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return;
    const juce::int64 total = in.getTotalLength();
    const juce::int64 indexAt = low32 (in.readInt64());
    // The 8 bytes of the length field must fit too: in a file of 100 bytes an index at 92 passes
    // and one at 93 does not.
    if (indexAt < 0 || indexAt + 8 > total || !in.setPosition (indexAt))
        return;
    const juce::int64 length = low32 (in.readInt64());
    if (length < 0 || length > kMaxIndexBytes || indexAt + 8 + length > total)
        return;

    juce::MemoryBlock index;
    if (in.readIntoMemoryBlock (index, static_cast<ssize_t> (length)) != static_cast<size_t> (length))
        return;
    SxPropertySet set;
    // false makes the stream read the block in place instead of copying it, so index has to
    // outlive indexStream.
    juce::MemoryInputStream indexStream (index, false);
    set.readFromStream (indexStream);

    version = set.getIntValue ("binaryFileVersion", 0);
    const auto& pairs = set.getAllProperties();
    for (int i = 0; i < std::min (pairs.size(), kMaxGroups); ++i)
        entries.push_back (readEntry (pairs.getAllKeys()[i], pairs.getAllValues()[i]));
}

// An unknown group and an alias both give 0; getEntries tells them apart.
int SxResourcePack::getGroupCount (const juce::String& group) const
{
    for (const auto& e : entries)
        if (e.groupName == group)
            return e.count;
    return 0;
}

std::vector<juce::String> SxResourcePack::getGroupNames (const juce::String& group, bool keepExtension) const
{
    std::vector<juce::String> names;
    for (const auto& e : entries)
        if (e.groupName == group && e.count > 0)
            for (const auto& n : e.names)
                names.push_back (keepExtension ? n : sx::fileNameWithoutExtension (n));
    return names;
}

bool SxResourcePack::readItem (const juce::String& group, const juce::String& itemName,
                               juce::MemoryBlock& out) const
{
    for (const auto& e : entries)
    {
        if (e.groupName != group)
            continue;
        for (size_t i = 0; i < e.names.size(); ++i)
        {
            // The wanted name may be the full stored name or its base name, so "star" takes
            // whichever of "star.png" and "star.jpg" comes first in the index. The base name also
            // loses its folder: "clip/star.png" is found as itself or as "star", but not as
            // "star.png".
            if (e.names[i] != itemName && sx::fileNameWithoutExtension (e.names[i]) != itemName)
                continue;

            // First match: its bytes, or nothing when the pack cannot hold them.
            juce::FileInputStream in (file);
            // Widened to 64 bits before adding, as the sum of two large 32-bit values would
            // overflow and defeat the check against the file's length.
            const juce::int64 at = e.locations[i], size = e.sizes[i];
            if (!in.openedOk() || at < 0 || size < 0 || at + size > in.getTotalLength() ||
                !in.setPosition (at))
                return false;
            juce::MemoryBlock bytes (static_cast<size_t> (size));
            if (size > 0 && in.read (bytes.getData(), static_cast<int> (size)) != static_cast<int> (size))
                return false;
            // Exclusive-or with the same mask undoes itself: a stored 0x0c comes out as 0x50.
            // Version 0 leaves the bytes as read.
            if (version > 0)
                for (auto& b : bytes)
                    b = static_cast<char> (static_cast<uint8_t> (b) ^ sx::kResourcePackMask);
            // Swapped in only after every step has succeeded, which is what keeps out untouched on
            // failure.
            out.swapWith (bytes);
            return true;
        }
    }
    return false;
}

juce::Image SxResourcePack::loadImage (const juce::String& group, const juce::String& itemName) const
{
    juce::MemoryBlock bytes;
    if (!readItem (group, itemName, bytes))
        return {};
    return sx::loadImageFromMemory (bytes.getData(), bytes.getSize());
}

SxImageRgbaBytes* SxResourcePack::loadRgbaImage (const juce::String& group,
                                                 const juce::String& itemName) const
{
    const auto image = loadImage (group, itemName);
    return image.isNull() ? nullptr : new SxImageRgbaBytes (image);
}

SxImageAlphaByte* SxResourcePack::loadAlphaImage (const juce::String& group,
                                                  const juce::String& itemName) const
{
    auto* colour = loadRgbaImage (group, itemName);
    if (colour == nullptr)
        return nullptr;
    auto* plane = new SxImageAlphaByte (colour->width, colour->height, sxUncleared); // written whole below
    const size_t n = colour->pixelCount();
    // The division truncates: red 10, green 20 and blue 40 give 70 / 3 = 23.
    for (size_t i = 0; i < n; ++i)
    {
        const SxPackedColor c = colour->pixels[i];
        plane->pixels[i] = static_cast<uint8_t> ((sxRed (c) + sxGreen (c) + sxBlue (c)) / 3);
    }
    // The colour image was only a step on the way; the caller receives plane alone.
    colour->release();
    return plane;
}

namespace
{
std::mutex packFileLock;
// Guarded by packFileLock. A default File means that no override is set.
juce::File packFileOverride;
} // namespace

std::vector<juce::File> sx::resourcePackCandidates (const juce::File& executableFolder,
                                                    const juce::String& packName,
                                                    const juce::String& fromEnvironment)
{
    // For the folder /opt/app/bin and the pack name Art, the places are
    // /opt/app/resources/Art.bin, /opt/app/bin/resources/Art.bin and /opt/app/share/art/Art.bin.
    // Only the share folder's name is lowered, not the file's.
    const auto name = packName + ".bin";
    std::vector<juce::File> candidates{
        executableFolder.getSiblingFile ("resources").getChildFile (name),
        executableFolder.getChildFile ("resources").getChildFile (name),
        executableFolder.getSiblingFile ("share").getChildFile (packName.toLowerCase()).getChildFile (name)};
    // juce::File expects an absolute path, so an unset variable or a relative path adds no
    // candidate.
    if (juce::File::isAbsolutePath (fromEnvironment))
        candidates.push_back (juce::File (fromEnvironment));
    return candidates;
}

namespace
{
std::vector<juce::File> candidatesForThisProgram()
{
    return sx::resourcePackCandidates (
        sx::paths::executableFile().getParentDirectory(),
        sx::hostNames().resourcePackName, juce::SystemStats::getEnvironmentVariable ("SX_RESOURCE_PACK", {}));
}
} // namespace

juce::File sx::resourcePackFile()
{
    {
        // The lock covers only the override and is released before the disk is searched.
        std::lock_guard<std::mutex> g (packFileLock);
        if (packFileOverride != juce::File())
            return packFileOverride;
    }
    const auto candidates = candidatesForThisProgram();
    for (const auto& c : candidates)
        if (c.existsAsFile())
            return c;
    // The list begins with three fixed places, so front() exists. The file returned here may not,
    // and a pack built from it is empty.
    return candidates.front();
}

void sx::setResourcePackFile (const juce::File& file)
{
    std::lock_guard<std::mutex> g (packFileLock);
    packFileOverride = file;
}

const SxResourcePack& sx::resourcePack()
{
    static std::once_flag once;
    static std::unique_ptr<SxResourcePack> pack;
    // Threads arriving during the first call wait until the pack is built. Afterwards it is only
    // handed out as const, so its entries are read without a lock.
    std::call_once (once,
                    []
                    {
                        const auto file = resourcePackFile();
                        // Without its pack the program shows no textures, smudges or clip art;
                        // say where it looked, for whoever starts it from a terminal.
                        if (!file.existsAsFile())
                        {
                            juce::StringArray places;
                            for (const auto& c : candidatesForThisProgram())
                                places.add (c.getFullPathName());
                            juce::Logger::writeToLog ("No resource pack found (looked for " +
                                                      places.joinIntoString (", ") + ")");
                        }
                        pack = std::make_unique<SxResourcePack> (file);
                    });
    return *pack;
}

void loadResourcePackIndex()
{
    // Calling this early moves the cost of reading the index away from the first item look-up.
    sx::resourcePack();
}

int getResourceGroupCount (const juce::String& group)
{
    return sx::resourcePack().getGroupCount (group);
}

std::vector<juce::String> getResourceGroupNames (const juce::String& group, bool keepExtension)
{
    return sx::resourcePack().getGroupNames (group, keepExtension);
}

bool readResourceData (const juce::String& group, const juce::String& itemName, std::unique_ptr<char[]>& data,
                       int& size)
{
    juce::MemoryBlock bytes;
    if (!sx::resourcePack().readItem (group, itemName, bytes))
        return false;
    // Both outputs are set only once the item has been read. An empty item still succeeds, with a
    // non-null array and size 0.
    data = std::make_unique<char[]> (bytes.getSize());
    std::copy (bytes.begin(), bytes.end(), data.get());
    size = static_cast<int> (bytes.getSize());
    return true;
}

juce::Image loadResourceImage (const juce::String& group, const juce::String& itemName)
{
    return sx::resourcePack().loadImage (group, itemName);
}

SxImageRgbaBytes* loadResourceRgbaImage (const juce::String& group, const juce::String& itemName)
{
    return sx::resourcePack().loadRgbaImage (group, itemName);
}

SxImageAlphaByte* loadResourceAlphaImage (const juce::String& group, const juce::String& itemName)
{
    return sx::resourcePack().loadAlphaImage (group, itemName);
}

bool loadResourceBlock (const juce::String& group, const juce::String& itemName, juce::MemoryBlock& block)
{
    juce::MemoryBlock bytes;
    if (!sx::resourcePack().readItem (group, itemName, bytes))
        return false;
    block.swapWith (bytes);
    return true;
}
