#include "imaging/SxPropertySet.h"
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
#include <set>
#include <unordered_map>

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

// The indices i < count for which one of the keys an image entry may leave behind is present:
// imagePrefix<i>, imagePrefix<i>_data, pathPrefix<i>. Any other index has nothing to restore or
// remove, so the walk is bounded by the number of values whatever count the input claims.
std::set<int> presentIndices (const juce::StringArray& keys, const juce::String& imagePrefix,
                              const juce::String& pathPrefix, int count)
{
    std::set<int> found;
    if (count <= 0)
        return found;
    for (const auto& key : keys)
    {
        int index = -1;
        if (key.startsWith (imagePrefix))
        {
            auto rest = key.substring (imagePrefix.length());
            if (rest.endsWith (kPropertyDataSuffix))
                rest = rest.dropLastCharacters (kPropertyDataSuffix.length());
            index = parseIndex (rest, count);
        }
        else if (key.startsWith (pathPrefix))
        {
            index = parseIndex (key.substring (pathPrefix.length()), count);
        }
        if (index >= 0)
            found.insert (index);
    }
    return found;
}

template <typename Image>
void restoreList (SxPropertySet& set, std::vector<Image*>& list, std::vector<juce::String>& paths,
                  const juce::String& countKey, const juce::String& imagePrefix,
                  const juce::String& pathPrefix)
{
    auto& values = set.getAllProperties();
    const int count = set.getIntValue (countKey, 0);
    for (const int i : presentIndices (values.getAllKeys(), imagePrefix, pathPrefix, count))
    {
        const auto prefix = imagePrefix + juce::String (i);
        const auto pathKey = pathPrefix + juce::String (i);
        const auto path = set.getValue (pathKey);
        if (Image* image = Image::createFromPropertySet (set, prefix, false))
        {
            if (std::find (paths.begin(), paths.end(), path) != paths.end())
            {
                image->release();
            }
            else
            {
                list.push_back (image); // the set takes over the new image's reference
                paths.push_back (path);
            }
        }
        values.remove (juce::StringRef (prefix));
        values.remove (juce::StringRef (pathKey));
    }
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

float getFloatValue (const juce::PropertySet& set, juce::StringRef key, float defaultValue) noexcept
{
    // Out-of-range doubles become infinities, as IEEE rounding would give them, rather than
    // relying on a narrowing conversion the language leaves undefined; callers reject non-finite.
    const double d = set.getDoubleValue (key, defaultValue);
    if (d > static_cast<double> (std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (d < -static_cast<double> (std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float> (d);
}

SxPropertySet::SxPropertySet() : juce::PropertySet (false) {}

SxPropertySet::SxPropertySet (const SxPropertySet& other)
    : juce::PropertySet (other), images (other.images), imagePaths (other.imagePaths),
      alphaImages (other.alphaImages), alphaImagePaths (other.alphaImagePaths), childSets (other.childSets),
      childSetNames (other.childSetNames)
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
    juce::PropertySet::setValue (key, juce::var (value));
}
void SxPropertySet::setString (const juce::String& key, const juce::String& value)
{
    juce::PropertySet::setValue (key, juce::var (value));
}
void SxPropertySet::setFloat (const juce::String& key, float value)
{
    juce::PropertySet::setValue (key, juce::var (formatPropertyFloat (static_cast<double> (value))));
}
void SxPropertySet::setBool (const juce::String& key, bool value)
{
    juce::PropertySet::setValue (key, juce::var (value ? "1" : "0"));
}

void SxPropertySet::setValue (juce::StringRef key, const juce::XmlElement* xml)
{
    juce::PropertySet::setValue (
        key, xml == nullptr ? juce::var()
                            : juce::var (xml->toString (juce::XmlElement::TextFormat().singleLine())));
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
    limits.maxElements = std::max (limits.maxElements, static_cast<int> (std::min<size_t> (
                                                           textBytes / 11, std::numeric_limits<int>::max())));
    return limits;
}
} // namespace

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

std::unique_ptr<juce::XmlElement> SxPropertySet::getXmlValue (juce::StringRef key) const
{
    return sx::parseStoredSetXml (getValue (key, {}));
}

float SxPropertySet::getFloatValue (juce::StringRef key, float defaultValue) const noexcept
{
    return ::getFloatValue (*this, key, defaultValue);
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
    if (std::find (childSetNames.begin(), childSetNames.end(), name) != childSetNames.end())
        return;
    childSets.push_back (set);
    childSetNames.push_back (name);
}

SxPropertySet SxPropertySet::getChildSet (const juce::String& name) const
{
    for (size_t i = 0; i < childSetNames.size(); ++i)
        if (childSetNames[i] == name)
            return childSets[i];
    return {};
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
    auto plist = std::make_unique<juce::XmlElement> ("plist");
    auto* dict = plist->createNewChildElement ("dict");
    const auto& keys = copy.getAllProperties().getAllKeys();
    const auto& values = copy.getAllProperties().getAllValues();
    // Built from the last pair to the first: the framework appends a child by walking all the
    // children before it, which made a set of many values quadratic to write.
    for (int i = keys.size(); --i >= 0;)
    {
        dict->prependChildElement (sx::propertyListTextElement ("string", values[i]));
        dict->prependChildElement (sx::propertyListTextElement ("key", keys[i]));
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
        for (const auto* keyElement = firstElement (dict); keyElement != nullptr;)
        {
            const auto* valueElement = nextElement (keyElement);
            values.set (sx::propertyListText (*keyElement),
                        valueElement != nullptr ? sx::propertyListText (*valueElement) : juce::String());
            keyElement = valueElement != nullptr ? nextElement (valueElement) : nullptr;
        }
    }

    restoreImagesFromValues();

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

bool sx::readPropertyStream (SxPropertySet& into, juce::InputStream& source)
{
    SxBufferedInputStream in (source, kStreamBufferBytes);
    char countBytes[4];
    bool whole = in.read (countBytes, 4) == 4;
    const int count = whole ? static_cast<int> (juce::ByteOrder::littleEndianInt (countBytes)) : 0;
    auto& values = into.getAllProperties();
    // The framework's set() finds a key by walking every key, which is quadratic in the count the
    // stream brings; keys are found here through a hashed index and new pairs appended in stream
    // order (the framework has no ordered append, so its arrays are extended directly).
    auto& keys = const_cast<juce::StringArray&> (values.getAllKeys());
    auto& texts = const_cast<juce::StringArray&> (values.getAllValues());
    std::unordered_map<juce::String, int> positions;
    positions.reserve (static_cast<size_t> (keys.size()));
    for (int i = 0; i < keys.size(); ++i)
        positions.emplace (keys[i], i);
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
        if (const auto found = positions.find (key); found != positions.end())
        {
            texts.set (found->second, value);
            continue;
        }
        positions.emplace (key, keys.size());
        keys.add (key);
        texts.add (value);
    }
    return whole;
}
