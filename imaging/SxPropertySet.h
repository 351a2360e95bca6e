#pragma once
// SxPropertySet: the record every saved, copied or exchanged state lives in.
//
// A framework property set (string keys, case-sensitive; every value held as text) plus a list of
// colour images and a list of 8-bit images, each image with a path, and a list of named child
// sets. Copies share the images by reference count; pixels are never duplicated by the set.
//
// Stored forms:
//  - XML property list (createXml / restoreFromXml): "plist" holding one "dict" of alternating
//    "key" and "string" elements. Carries the images as base64 values under "propertyImage<i>_data"
//    with "propertyImageCount" and "propertyPath<i>" (the 8-bit twins use "propertyAlphaImage...",
//    "propertyAlphaPath..."). A text XML 1.0 cannot carry exactly (a control character other than
//    tab and line feed, a carriage return, U+FFFE, U+FFFF, white space alone) is written as a
//    "data" element holding the base64 of its UTF-8 bytes, in place of the "string" of a value or
//    the "key" of a key (imaging/PropertyListText.h).
//  - key/value stream (writeToStream / readFromStream): int32 LE count, then NUL-terminated UTF-8
//    key and value per pair. Carries the text values only.
// Child sets live in memory only.
//
// Locking: every framework getter and setter takes the set's own (recursive) lock; createXml and
// restoreFromXml hold it while they walk the values, and the child-set operations while they use
// their index. Copying, assignment, the stream forms and the image lists take no lock.
//
// Lookups: the setters and getters below find a key through a hash table of the keys (the
// framework's own walk every key), and child sets are found by name the same way, so a writer or
// reader that takes one key or child per stored entry takes time in proportion to the set, not to
// its square. A key or child added through the set joins its table; the key table is made again
// when the keys have changed otherwise (a removal, a restore, an assignment), once a few lookups
// have walked. Change the child lists only through addChildSet.
#include "imaging/PropertyPairs.h"
#include "platform/XmlGuard.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

class SxPropertySet : public juce::PropertySet
{
public:
    SxPropertySet();
    SxPropertySet (const SxPropertySet& other);
    SxPropertySet& operator= (const SxPropertySet& other);
    ~SxPropertySet() override;

    // Values. Integers are stored in decimal, booleans as "1" / "0", floats widened to double and
    // written like printf's %g (six significant digits, '.' as the decimal sign), or in full while
    // floatsInFull is set.
    void setInt (const juce::String& key, int value);
    void setString (const juce::String& key, const juce::String& value);
    void setFloat (const juce::String& key, float value);
    void setBool (const juce::String& key, bool value);
    // Whether setFloat writes the shortest text that reads back as the same float, in place of six
    // significant digits: for a set kept in memory that must give back what was put in (an undo
    // snapshot). The stored forms keep the text as written. Copies keep the setting.
    bool floatsInFull = false;

    // Any value, as its text (the framework's setter, through the index: it hides the framework's
    // own, which walks every key).
    void setValue (juce::StringRef key, const juce::var& value);
    // A nested set (or any element) stored as one line of XML text that starts with the header
    // <?xml version="1.0" encoding="UTF-8"?> and a blank; null stores the empty string. Read it
    // back with getXmlValue and restoreFromXml.
    void setValue (juce::StringRef key, const juce::XmlElement* xml);

    // The framework's getters, through the index (they hide the framework's own).
    juce::String getValue (juce::StringRef key, const juce::String& defaultValue = {}) const noexcept;
    int getIntValue (juce::StringRef key, int defaultValue = 0) const noexcept;
    double getDoubleValue (juce::StringRef key, double defaultValue = 0.0) const noexcept;
    bool getBoolValue (juce::StringRef key, bool defaultValue = false) const noexcept;
    bool containsKey (juce::StringRef key) const noexcept;
    // getDoubleValue narrowed to float.
    float getFloatValue (juce::StringRef key, float defaultValue = 0.0f) const noexcept;
    // The value parsed as XML, or null. Stored sets come from outside (presets, projects, the
    // resource pack), so the text is read through the XML guard (depth and count limits,
    // well-formed UTF-8), never the framework's parser. Hides the framework's unguarded getter of
    // the same name.
    std::unique_ptr<juce::XmlElement> getXmlValue (juce::StringRef key) const;

    // Images: a path already listed makes the call do nothing; otherwise the set retains the image
    // (the caller keeps its own reference). Null images are ignored.
    void addImage (SxImageRgbaBytes* image, const juce::String& path);
    void addAlphaImage (SxImageAlphaByte* image, const juce::String& path);

    // Child sets: a name already listed keeps the existing child. getChildSet returns a copy of
    // the child of that name, or an empty set.
    void addChildSet (const SxPropertySet& set, const juce::String& name);
    SxPropertySet getChildSet (const juce::String& name) const;
    // The child of that name, or null.
    const SxPropertySet* findChildSet (const juce::String& name) const;

    // The set as a property list (the caller owns the element). The set itself is not changed.
    // An image too large for the stored form (see checkImagesStorable) is written without its
    // "_data" key, so it is left out when the list is read back.
    std::unique_ptr<juce::XmlElement> createXml() const;

    // Replaces the values by those of a property list and appends its images whose paths are new.
    // The image lists and child sets are not emptied.
    void restoreFromXml (const juce::XmlElement& xml);

    // Key/value stream form. readFromStream merges the stream's pairs into the set.
    void writeToStream (juce::OutputStream& out) const;
    void readFromStream (juce::InputStream& in);

    // Whether createXml can store every image of the set's own lists (the stored form keeps sizes
    // in 16 bits). Fails with a message naming the first image that is too large; callers that
    // save a document check it first so the user gets that message instead of a lost image.
    juce::Result checkImagesStorable() const;

    std::vector<SxImageRgbaBytes*> images;
    std::vector<juce::String> imagePaths;
    std::vector<SxImageAlphaByte*> alphaImages;
    std::vector<juce::String> alphaImagePaths;
    std::vector<SxPropertySet> childSets;
    std::vector<juce::String> childSetNames;
    // Bytes decoded ahead, on any thread, from the text under a key (sx::decodePictureAhead), with
    // that text: readers that would decode the same text take them instead. Memory only; copies
    // share them. imageDecodes: whether the image the bytes hold decoded, when it was decoded in
    // full ahead (none when that was not tried, or not known).
    struct DecodedText
    {
        juce::String key, text;
        std::shared_ptr<const juce::MemoryBlock> bytes;
        std::optional<bool> imageDecodes;
    };
    std::vector<DecodedText> decodedTexts;

protected:
    void propertyChanged() override;

private:
    void releaseImages();
    void restoreImagesFromValues();
    // Replaces the value of key in place, or appends the pair.
    void setText (juce::StringRef key, const juce::String& text);
    // The position of key in the pairs, or -1, and its value, or null; the position of the child
    // of that name, or -1. The caller holds the lock.
    int positionOf (juce::StringRef key) const;
    const juce::String* findValue (juce::StringRef key) const;
    int childPosition (const juce::String& name) const;

    // Each key's position, valid while keysIndexed; lookups since it went stale. Each child's
    // position, valid while childrenIndexed. A copy starts without them (a lookup on the original
    // may be making them on another thread).
    mutable sx::KeyPositions keyIndex;
    mutable bool keysIndexed = false;
    mutable int staleLookups = 0;
    mutable sx::KeyPositions childIndex;
    mutable bool childrenIndexed = false;
};

namespace sx
{
// The shapes createXml writes, to which every reader of the program's stored lists keeps: its
// element names, and no more keys at one level than a set the program stores can hold in the
// list's bytes. The sets it stores as lists are a board (some twenty keys of its own and one per
// placed object), a placed object (some forty), an object's placement or segment (under ten), a
// stack of at most ten layers (three keys a layer), and in the oldest projects a stack beside the
// colour history (four keys a colour, 27 colours): fixed sets of fewer than storedListFixedKeys.
// Only a board grows, by a key for each object, and every object's list, kept under that key,
// takes more than storedListBytesPerKey bytes (its class and twenty keys of the object's place
// and chalk: the smallest takes some 980 bytes, and half as much again once escaped). A list of
// far more keys for its size (millions of keys in megabytes, as a hostile file holds) no writer of
// the program made.
inline constexpr size_t storedListFixedKeys = 256;
inline constexpr size_t storedListBytesPerKey = 512;
size_t mostStoredListKeys (size_t textBytes);
// The limits narrowed to those shapes, for a list of textBytes bytes: only the element names
// createXml writes, and no element holding more than a key and a value for each key one level
// may hold.
XmlLimits writtenListLimits (XmlLimits limits, size_t textBytes);

// The XML text of a stored set (a property list kept as a value, as setValue writes it), through
// the XML guard with limits that follow what the set's writer can produce rather than fixed ones:
// a size past any file's cap (the reader of the file around it capped that), elements in
// proportion to the text, the written shapes (writtenListLimits), and the guard's depth and UTF-8
// checks. getXmlValue reads values this
// way; checkStoredSetXml says whether such text reads (and why not) without building the tree.
std::unique_ptr<juce::XmlElement> parseStoredSetXml (const juce::String& text);
juce::Result checkStoredSetXml (const juce::String& text);
// The keys of a stored set's text, in order, as restoreFromXml reads them, and the value of the
// key named valueKey (nothing when it is absent; the last one when repeated), in one pass through
// the guard that keeps no other value: what a large set holds, known without reading it whole.
// False when the text does not read as a stored set.
bool readStoredSetKeys (const juce::String& text, const juce::String& valueKey, juce::StringArray& keys,
                        std::optional<juce::String>& value);
} // namespace sx

// The float getter for any framework property set (the user settings included).
float getFloatValue (const juce::PropertySet& set, juce::StringRef key, float defaultValue = 0.0f) noexcept;

// Text of a float as the property set stores it (%g, six significant digits, C locale).
juce::String formatPropertyFloat (double value);
// The shortest text (C locale) that reads back as the same double.
juce::String formatPropertyFloatInFull (double value);
