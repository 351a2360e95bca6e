#include "imaging/SxPropertySet.h"
#include "imaging/PropertyPairs.h"
#include "imaging/PropertyListText.h"
#include "imaging/PropertyStreamRead.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageBlob.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxBufferedInputStream.h"
#include "platform/XmlGuard.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace
{
constexpr int kStreamBufferBytes = 231072;

const juce::String kImageCountKey ("propertyImageCount");
const juce::String kImagePrefix ("propertyImage");
const juce::String kPathPrefix ("propertyPath");
const juce::String kAlphaCountKey ("propertyAlphaImageCount");
const juce::String kAlphaImagePrefix ("propertyAlphaImage");
const juce::String kAlphaPathPrefix ("propertyAlphaPath");
const juce::String kPropertyDataSuffix ("_data");

// Text written into memory whose room doubles as it grows: writing n bytes copies O(n) bytes. The
// framework's MemoryOutputStream grows by at most a megabyte a step, copying the whole text again
// at each one wherever the allocator cannot grow the block in place: quadratic for the large
// nested sets of a board of many pictures.
class GrowingTextStream final : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return static_cast<juce::int64> (text.size()); }
    bool write (const void* data, size_t bytes) override
    {
        text.append (static_cast<const char*> (data), bytes);
        return true;
    }
    juce::String toString() const
    {
        return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    }

private:
    std::string text;
};

// The elements of the XML form: the list, its dictionary, and each pair's key and value (or, for a
// text XML cannot carry, sx::propertyListDataTag in place of either).
const char* const kListTag = "plist";
const char* const kDictTag = "dict";
const char* const kKeyTag = "key";
const char* const kValueTag = "string";

template <typename Image> void retainAll (const std::vector<Image*>& list)
{
    for (auto* image : list)
        image->retain();
}

template <typename Image> void releaseAll (std::vector<Image*>& list)
{
    for (auto* image : list)
        image->release();
    list.clear();
}

template <typename Image>
void addUnique (std::vector<Image*>& list, std::vector<juce::String>& paths, Image* image,
                const juce::String& path)
{
    if (image == nullptr || std::find (paths.begin(), paths.end(), path) != paths.end())
        return;
    image->retain();
    list.push_back (image);
    paths.push_back (path);
}

// The index i when text is the decimal form of i (no sign, no leading zeros) below limit, else -1.
int parseIndex (const juce::String& text, int limit)
{
    if (text.isEmpty() || text.length() > 10 || (text.length() > 1 && text[0] == '0') ||
        !text.containsOnly ("0123456789"))
        return -1;
    const auto value = text.getLargeIntValue();
    return value < limit ? static_cast<int> (value) : -1;
}

// Restores the images of one list from the set's values, in index order: for each index i below
// the stored count that one of the keys an entry leaves (imagePrefix<i>, imagePrefix<i>_data,
// pathPrefix<i>) names, the image of imagePrefix<i>_data with the path under pathPrefix<i>, unless
// a held image has that path; the keys imagePrefix<i> and pathPrefix<i> are then removed. One pass
// over the keys finds every entry, so the work follows the values present whatever count the
// input claims.
template <typename Image>
void restoreList (SxPropertySet& set, std::vector<Image*>& list, std::vector<juce::String>& paths,
                  const juce::String& countKey, const juce::String& imagePrefix,
                  const juce::String& pathPrefix)
{
    const int count = set.getIntValue (countKey, 0);
    if (count <= 0)
        return;
    auto& keys = const_cast<juce::StringArray&> (set.getAllProperties().getAllKeys());
    auto& values = const_cast<juce::StringArray&> (set.getAllProperties().getAllValues());
    struct Entry
    {
        int data = -1, path = -1, bare = -1;
    };
    std::map<int, Entry> entries;
    for (int k = 0; k < keys.size(); ++k)
    {
        const auto& key = keys.getReference (k);
        if (key.startsWith (imagePrefix))
        {
            const auto rest = key.substring (imagePrefix.length());
            const bool data = rest.endsWith (kPropertyDataSuffix);
            const int index =
                parseIndex (data ? rest.dropLastCharacters (kPropertyDataSuffix.length()) : rest, count);
            if (index >= 0)
                (data ? entries[index].data : entries[index].bare) = k;
        }
        else if (key.startsWith (pathPrefix))
        {
            if (const int index = parseIndex (key.substring (pathPrefix.length()), count); index >= 0)
                entries[index].path = k;
        }
    }
    if (entries.empty())
        return;

    std::set<juce::String> held (paths.begin(), paths.end());
    std::vector<bool> removed (static_cast<size_t> (keys.size()), false);
    for (const auto& [index, entry] : entries)
    {
        const auto path = entry.path >= 0 ? values[entry.path] : juce::String();
        if (entry.data >= 0)
        {
            // The image's one key in a set of its own: the stored-image reader looks it up.
            SxPropertySet record;
            record.getAllProperties().set (keys[entry.data], values[entry.data]);
            if (Image* image =
                    Image::createFromPropertySet (record, imagePrefix + juce::String (index), false))
            {
                if (held.count (path) != 0)
                {
                    image->release();
                }
                else
                {
                    list.push_back (image); // the set takes over the new image's reference
                    paths.push_back (path);
                    held.insert (path);
                }
            }
        }
        for (const int position : {entry.bare, entry.path})
            if (position >= 0)
                removed[static_cast<size_t> (position)] = true;
    }
    juce::StringArray keptKeys, keptValues;
    for (int k = 0; k < keys.size(); ++k)
        if (!removed[static_cast<size_t> (k)])
        {
            keptKeys.add (keys.getReference (k));
            keptValues.add (values.getReference (k));
        }
    keys = std::move (keptKeys);
    values = std::move (keptValues);
}

template <typename Image>
void writeList (SxPropertySet& copy, const std::vector<Image*>& list, const std::vector<juce::String>& paths,
                const juce::String& countKey, const juce::String& imagePrefix, const juce::String& pathPrefix)
{
    if (list.empty())
        return;
    copy.setInt (countKey, static_cast<int> (list.size()));
    for (size_t i = 0; i < list.size(); ++i)
    {
        const juce::String index (static_cast<int> (i));
        list[i]->saveToPropertySet (copy, imagePrefix + index, false);
        copy.setString (pathPrefix + index, paths[i]);
    }
}

// The first child that is an element (text between elements is not a pair).
const juce::XmlElement* firstElement (const juce::XmlElement* parent)
{
    for (auto* e = parent->getFirstChildElement(); e != nullptr; e = e->getNextElement())
        if (!e->isTextElement())
            return e;
    return nullptr;
}

const juce::XmlElement* nextElement (const juce::XmlElement* e)
{
    for (e = e->getNextElement(); e != nullptr; e = e->getNextElement())
        if (!e->isTextElement())
            return e;
    return nullptr;
}

// Whether the last byte read from the stream is a string's terminating NUL (a value cut by the end
// of the data is not). The read position is left where it was.
bool endsWithTerminator (juce::InputStream& in)
{
    const auto end = in.getPosition();
    if (end <= 0 || !in.setPosition (end - 1))
        return false;
    const bool terminated = in.readByte() == 0;
    in.setPosition (end);
    return terminated;
}
} // namespace

juce::String formatPropertyFloat (double value)
{
    char text[64];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 6);
    return juce::String (text, static_cast<size_t> (result.ptr - text));
}

juce::String formatPropertyFloatInFull (double value)
{
    char text[64];
    const auto result = std::to_chars (text, text + sizeof (text), value);
    return juce::String (text, static_cast<size_t> (result.ptr - text));
}

namespace
{
// Out-of-range doubles become infinities, as IEEE rounding would give them, rather than relying on
// a narrowing conversion the language leaves undefined; callers reject non-finite.
float narrowToFloat (double d) noexcept
{
    if (d > static_cast<double> (std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (d < -static_cast<double> (std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float> (d);
}
} // namespace

float getFloatValue (const juce::PropertySet& set, juce::StringRef key, float defaultValue) noexcept
{
    return narrowToFloat (set.getDoubleValue (key, defaultValue));
}

SxPropertySet::SxPropertySet() : juce::PropertySet (false) {}

SxPropertySet::SxPropertySet (const SxPropertySet& other)
    : juce::PropertySet (other), floatsInFull (other.floatsInFull), images (other.images),
      imagePaths (other.imagePaths), alphaImages (other.alphaImages), alphaImagePaths (other.alphaImagePaths),
      childSets (other.childSets), childSetNames (other.childSetNames), decodedTexts (other.decodedTexts)
{
    retainAll (images);
    retainAll (alphaImages);
}

SxPropertySet& SxPropertySet::operator= (const SxPropertySet& other)
{
    if (this == &other)
        return *this;

    // Copy first, then swap: other may be one of this set's own children.
    SxPropertySet copy (other);
    std::swap (images, copy.images);
    std::swap (imagePaths, copy.imagePaths);
    std::swap (alphaImages, copy.alphaImages);
    std::swap (alphaImagePaths, copy.alphaImagePaths);
    std::swap (childSets, copy.childSets);
    std::swap (childSetNames, copy.childSetNames);
    std::swap (decodedTexts, copy.decodedTexts);
    floatsInFull = copy.floatsInFull;
    childrenIndexed = false;
    juce::PropertySet::operator= (copy); // values, fallback, case rule; calls propertyChanged
    return *this;
}

SxPropertySet::~SxPropertySet()
{
    releaseImages();
}

void SxPropertySet::releaseImages()
{
    releaseAll (images);
    releaseAll (alphaImages);
    imagePaths.clear();
    alphaImagePaths.clear();
}

void SxPropertySet::setInt (const juce::String& key, int value)
{
    setText (key, juce::String (value));
}
void SxPropertySet::setString (const juce::String& key, const juce::String& value)
{
    setText (key, value);
}
void SxPropertySet::setFloat (const juce::String& key, float value)
{
    const auto widened = static_cast<double> (value);
    setText (key, floatsInFull ? formatPropertyFloatInFull (widened) : formatPropertyFloat (widened));
}
void SxPropertySet::setBool (const juce::String& key, bool value)
{
    setText (key, value ? "1" : "0");
}

void SxPropertySet::setValue (juce::StringRef key, const juce::var& value)
{
    setText (key, value.toString());
}

void SxPropertySet::setValue (juce::StringRef key, const juce::XmlElement* xml)
{
    if (xml == nullptr)
    {
        setText (key, {});
        return;
    }
    GrowingTextStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat().singleLine());
    setText (key, text.toString());
}

void SxPropertySet::setText (juce::StringRef key, const juce::String& text)
{
    if (key.isEmpty())
        return;
    const juce::ScopedLock lock (getLock());
    auto& pairs = getAllProperties();
    auto& values = const_cast<juce::StringArray&> (pairs.getAllValues());
    if (const int position = positionOf (key); position >= 0)
    {
        values.getReference (position) = text;
        return;
    }
    // Appended as the framework appends a new key; the index, when there is one, takes it too.
    auto& keys = const_cast<juce::StringArray&> (pairs.getAllKeys());
    keys.add (juce::String (key));
    values.add (text);
    if (keysIndexed)
        keyIndex.emplace (keys.getReference (keys.size() - 1), keys.size() - 1);
}

namespace
{
// The guard's limits for the text of a stored set held as a value. The value came in with the set
// or file around it, whose reader already capped its size, so the text's own length is no further
// limit: anything the writer put there must read back, however large a board grows. Each stored
// set is a document of its own (a list nested in a list is text, not elements), so depth stays
// small whatever the nesting. The count follows the size: createXml spends at least 11 bytes on
// an element ("<key></key>", "<string></string>"), so more than one element in 11 bytes is no
// stored set, and the parsed tree stays in proportion to the text.
sx::XmlLimits storedSetXmlLimits (size_t textBytes)
{
    sx::XmlLimits limits;
    limits.maxBytes = std::numeric_limits<size_t>::max();
    limits.maxDepth = 32;
    limits.maxElements =
        std::max (limits.maxElements,
                  static_cast<int> (std::min<size_t> (textBytes / 11, std::numeric_limits<int>::max())));
    return sx::writtenListLimits (std::move (limits), textBytes);
}
} // namespace

size_t sx::mostStoredListKeys (size_t textBytes)
{
    return storedListFixedKeys + textBytes / storedListBytesPerKey;
}

sx::XmlLimits sx::writtenListLimits (XmlLimits limits, size_t textBytes)
{
    limits.elementNames = {kListTag, kDictTag, kKeyTag, kValueTag, propertyListDataTag};
    limits.maxChildren = static_cast<int> (
        std::min<size_t> (2 * mostStoredListKeys (textBytes), std::numeric_limits<int>::max()));
    return limits;
}

juce::Result sx::checkStoredSetXml (const juce::String& text)
{
    if (!text.trimStart().startsWithChar ('<'))
        return juce::Result::fail ("not a stored set");
    const auto* utf8 = text.toRawUTF8();
    const auto bytes = std::strlen (utf8);
    return sx::checkXmlText (utf8, bytes, storedSetXmlLimits (bytes));
}

std::unique_ptr<juce::XmlElement> sx::parseStoredSetXml (const juce::String& text)
{
    if (!text.trimStart().startsWithChar ('<'))
        return nullptr;
    return sx::parseCheckedXml (text, storedSetXmlLimits (text.getNumBytesAsUTF8()));
}

bool sx::readStoredSetKeys (const juce::String& text, const juce::String& valueKey, juce::StringArray& keys,
                            std::optional<juce::String>& value)
{
    if (!text.trimStart().startsWithChar ('<'))
        return false;
    // The list's entries alternate keys and values, as restoreFromXml pairs them; a key without a
    // value after it holds the empty text.
    bool valueWanted = false;
    const auto textOf = [] (std::string_view name, std::string_view bytes)
    {
        return sx::propertyListText (juce::String::fromUTF8 (name.data(), static_cast<int> (name.size())),
                                     juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size())));
    };
    sx::XmlEntryVisitor visitor;
    visitor.wantsText = [&] (int number, std::string_view) { return number % 2 == 0 || valueWanted; };
    visitor.entry = [&] (int number, std::string_view name, std::string_view bytes)
    {
        if (number % 2 == 0)
        {
            keys.add (textOf (name, bytes));
            valueWanted = keys[keys.size() - 1] == valueKey;
            if (valueWanted)
                value = juce::String();
        }
        else if (std::exchange (valueWanted, false))
            value = textOf (name, bytes);
    };
    const auto* utf8 = text.toRawUTF8();
    const auto bytes = std::strlen (utf8);
    return sx::visitXmlEntries (utf8, bytes, storedSetXmlLimits (bytes), visitor).wasOk();
}

std::unique_ptr<juce::XmlElement> SxPropertySet::getXmlValue (juce::StringRef key) const
{
    return sx::parseStoredSetXml (getValue (key, {}));
}

void SxPropertySet::propertyChanged()
{
    keysIndexed = false;
}

namespace
{
// The position of name in a list of names, or -1, found by comparing each in turn.
template <typename Names> int walkedPosition (const Names& names, const juce::String& name)
{
    for (int i = 0; i < static_cast<int> (names.size()); ++i)
        if (names[i] == name)
        {
            sx::countLookupSteps (static_cast<uint64_t> (i + 1));
            return i;
        }
    sx::countLookupSteps (static_cast<uint64_t> (names.size()));
    return -1;
}

// A few lookups (or, for a list of a few names, every lookup) walk the names rather than make the
// index: a writer that sets and reads in turn does not make the table again for each read.
constexpr int walksBeforeIndexing = 8;
} // namespace

int SxPropertySet::positionOf (juce::StringRef key) const
{
    const auto& keys = const_cast<SxPropertySet&> (*this).getAllProperties().getAllKeys();
    if (!keysIndexed || keyIndex.size() != static_cast<size_t> (keys.size()))
    {
        keysIndexed = false;
        if (keys.size() <= walksBeforeIndexing || ++staleLookups <= walksBeforeIndexing)
            return walkedPosition (keys, juce::String (key));
        keyIndex = sx::keyPositions (keys);
        keysIndexed = true;
        staleLookups = 0;
    }
    sx::countLookupSteps (1);
    const auto found = keyIndex.find (std::string_view (key.text.getAddress()));
    return found != keyIndex.end() && keys.getReference (found->second) == key ? found->second : -1;
}

int SxPropertySet::childPosition (const juce::String& name) const
{
    if (childSetNames.size() <= static_cast<size_t> (walksBeforeIndexing))
        return walkedPosition (childSetNames, name);
    if (!childrenIndexed || childIndex.size() != childSetNames.size())
    {
        childIndex = sx::keyPositions (childSetNames);
        childrenIndexed = true;
    }
    sx::countLookupSteps (1);
    const auto found = childIndex.find (name);
    return found != childIndex.end() && childSetNames[static_cast<size_t> (found->second)] == name
               ? found->second
               : -1;
}

const juce::String* SxPropertySet::findValue (juce::StringRef key) const
{
    const int position = positionOf (key);
    return position >= 0
               ? &const_cast<SxPropertySet&> (*this).getAllProperties().getAllValues().getReference (position)
               : nullptr;
}

juce::String SxPropertySet::getValue (juce::StringRef key, const juce::String& defaultValue) const noexcept
{
    const juce::ScopedLock lock (getLock());
    if (const auto* value = findValue (key))
        return *value;
    return getFallbackPropertySet() != nullptr ? getFallbackPropertySet()->getValue (key, defaultValue)
                                               : defaultValue;
}

int SxPropertySet::getIntValue (juce::StringRef key, int defaultValue) const noexcept
{
    const juce::ScopedLock lock (getLock());
    if (const auto* value = findValue (key))
        return value->getIntValue();
    return getFallbackPropertySet() != nullptr ? getFallbackPropertySet()->getIntValue (key, defaultValue)
                                               : defaultValue;
}

double SxPropertySet::getDoubleValue (juce::StringRef key, double defaultValue) const noexcept
{
    const juce::ScopedLock lock (getLock());
    if (const auto* value = findValue (key))
        return value->getDoubleValue();
    return getFallbackPropertySet() != nullptr ? getFallbackPropertySet()->getDoubleValue (key, defaultValue)
                                               : defaultValue;
}

bool SxPropertySet::getBoolValue (juce::StringRef key, bool defaultValue) const noexcept
{
    const juce::ScopedLock lock (getLock());
    if (const auto* value = findValue (key))
        return value->getIntValue() != 0;
    return getFallbackPropertySet() != nullptr ? getFallbackPropertySet()->getBoolValue (key, defaultValue)
                                               : defaultValue;
}

bool SxPropertySet::containsKey (juce::StringRef key) const noexcept
{
    const juce::ScopedLock lock (getLock());
    return positionOf (key) >= 0;
}

float SxPropertySet::getFloatValue (juce::StringRef key, float defaultValue) const noexcept
{
    return narrowToFloat (getDoubleValue (key, defaultValue));
}

void SxPropertySet::addImage (SxImageRgbaBytes* image, const juce::String& path)
{
    addUnique (images, imagePaths, image, path);
}
void SxPropertySet::addAlphaImage (SxImageAlphaByte* image, const juce::String& path)
{
    addUnique (alphaImages, alphaImagePaths, image, path);
}

void SxPropertySet::addChildSet (const SxPropertySet& set, const juce::String& name)
{
    const juce::ScopedLock lock (getLock());
    if (childPosition (name) >= 0)
        return;
    childSets.push_back (set);
    childSetNames.push_back (name);
    if (childrenIndexed)
        childIndex.emplace (childSetNames.back(), static_cast<int> (childSetNames.size() - 1));
}

SxPropertySet SxPropertySet::getChildSet (const juce::String& name) const
{
    const auto* child = findChildSet (name);
    return child != nullptr ? *child : SxPropertySet();
}

const SxPropertySet* SxPropertySet::findChildSet (const juce::String& name) const
{
    const juce::ScopedLock lock (getLock());
    const int position = childPosition (name);
    return position >= 0 ? &childSets[static_cast<size_t> (position)] : nullptr;
}

juce::Result SxPropertySet::checkImagesStorable() const
{
    for (size_t i = 0; i < images.size(); ++i)
        if (auto r = SxImageBlob::checkStorable (images[i]->width, images[i]->height); r.failed())
            return juce::Result::fail ("The image \"" + imagePaths[i] +
                                       "\" cannot be saved: " + r.getErrorMessage());
    for (size_t i = 0; i < alphaImages.size(); ++i)
        if (auto r = SxImageBlob::checkStorable (alphaImages[i]->width, alphaImages[i]->height); r.failed())
            return juce::Result::fail ("The mask \"" + alphaImagePaths[i] +
                                       "\" cannot be saved: " + r.getErrorMessage());
    return juce::Result::ok();
}

std::unique_ptr<juce::XmlElement> SxPropertySet::createXml() const
{
    SxPropertySet copy (*this);
    writeList (copy, images, imagePaths, kImageCountKey, kImagePrefix, kPathPrefix);
    writeList (copy, alphaImages, alphaImagePaths, kAlphaCountKey, kAlphaImagePrefix, kAlphaPathPrefix);

    const juce::ScopedLock lock (getLock());
    auto plist = std::make_unique<juce::XmlElement> (kListTag);
    auto* dict = plist->createNewChildElement (kDictTag);
    const auto& keys = copy.getAllProperties().getAllKeys();
    const auto& values = copy.getAllProperties().getAllValues();
    // Built from the last pair to the first: the framework appends a child by walking all the
    // children before it, which made a set of many values quadratic to write.
    for (int i = keys.size(); --i >= 0;)
    {
        dict->prependChildElement (sx::propertyListTextElement (kValueTag, values[i]));
        dict->prependChildElement (sx::propertyListTextElement (kKeyTag, keys[i]));
    }
    return plist;
}

void SxPropertySet::restoreFromXml (const juce::XmlElement& xml)
{
    const juce::ScopedLock lock (getLock());
    clear();
    auto& values = getAllProperties();

    if (const auto* dict = firstElement (&xml))
    {
        juce::StringArray keys, texts;
        for (const auto* keyElement = firstElement (dict); keyElement != nullptr;)
        {
            const auto* valueElement = nextElement (keyElement);
            keys.add (sx::propertyListText (*keyElement));
            texts.add (valueElement != nullptr ? sx::propertyListText (*valueElement) : juce::String());
            keyElement = valueElement != nullptr ? nextElement (valueElement) : nullptr;
        }
        sx::appendPairs (values, std::move (keys), std::move (texts));
    }

    restoreImagesFromValues();

    keysIndexed = false;
    if (values.size() > 0)
        propertyChanged();
}

void SxPropertySet::restoreImagesFromValues()
{
    restoreList (*this, images, imagePaths, kImageCountKey, kImagePrefix, kPathPrefix);
    restoreList (*this, alphaImages, alphaImagePaths, kAlphaCountKey, kAlphaImagePrefix, kAlphaPathPrefix);
}

void SxPropertySet::writeToStream (juce::OutputStream& out) const
{
    // The framework only offers the pairs through a non-const accessor; nothing is changed here.
    const auto& pairs = const_cast<SxPropertySet&> (*this).getAllProperties();
    const auto& keys = pairs.getAllKeys();
    const auto& values = pairs.getAllValues();
    out.writeInt (keys.size());
    for (int i = 0; i < keys.size(); ++i)
    {
        out.writeString (keys[i]);
        out.writeString (values[i]);
    }
}

void SxPropertySet::readFromStream (juce::InputStream& source)
{
    sx::readPropertyStream (*this, source);
}

size_t sx::mostStoredStackPairs (size_t streamBytes)
{
    return storedStackFixedPairs + streamBytes / storedStackBytesPerPair;
}

sx::PropertyStreamRead sx::readPropertyStream (SxPropertySet& into, juce::InputStream& source,
                                               size_t mostPairs)
{
    SxBufferedInputStream in (source, kStreamBufferBytes);
    char countBytes[4];
    bool whole = in.read (countBytes, 4) == 4;
    const int count = whole ? static_cast<int> (juce::ByteOrder::littleEndianInt (countBytes)) : 0;
    // A count no writer of the program reaches is refused before any pair is read: each pair
    // read costs a few allocations and a look-up, which millions of tiny pairs add up to seconds.
    if (count > 0 && static_cast<size_t> (count) > mostPairs)
        return PropertyStreamRead::tooManyPairs;
    // Collected first, then merged at once (the framework's set() walks every key for each pair).
    juce::StringArray keys, texts;
    // Every pair read consumes at least one byte, so the loop ends with the data whatever the count.
    for (int i = 0; i < count; ++i)
    {
        if (in.isExhausted())
        {
            whole = false;
            break;
        }
        const auto key = in.readString();
        const bool valueMissing = in.isExhausted();
        const auto value = in.readStringGrowing (kStreamBufferBytes);
        if (valueMissing || (in.isExhausted() && !endsWithTerminator (in)))
            whole = false;
        if (key.isEmpty())
            continue;
        keys.add (key);
        texts.add (value);
    }
    // Keys already there keep their positions, so the set's key index stays right for them and
    // sees the new ones by the count.
    const juce::ScopedLock lock (into.getLock());
    sx::appendPairs (into.getAllProperties(), std::move (keys), std::move (texts));
    return whole ? PropertyStreamRead::whole : PropertyStreamRead::endsEarly;
}
