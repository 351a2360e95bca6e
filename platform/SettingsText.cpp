#include "platform/SettingsText.h"
#include "platform/OutsideText.h"
#include "platform/XmlGuard.h"

#include <cstring>
#include <expat.h>
#include <set>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

namespace sx
{
namespace
{
const char* const kSettingsRootTag = "PROPERTIES";
const char* const kSettingsEntryTag = "VALUE";
const char* const kSettingsKeyAttribute = "name";
const char* const kSettingsValueAttribute = "val";
// The forms of keys and values that XML cannot carry: the base64 of their UTF-8.
const char* const kSettingsKeyBase64Attribute = "nameBase64";
const char* const kSettingsValueBase64Attribute = "valBase64";

// Whether every character of text is one XML 1.0 carries, as itself or as a reference.
bool xmlCanCarry (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = static_cast<juce::uint32> (p.getAndAdvance());
        const bool carried = c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) ||
                             (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
        if (!carried)
            return false;
    }
    return true;
}

// Keeps text in the attribute, or its base64 form in the attribute's base64 twin.
void setStoredText (juce::XmlElement& entry, const char* attribute, const char* base64Attribute,
                    const juce::String& text)
{
    if (xmlCanCarry (text))
        entry.setAttribute (attribute, text);
    else
        entry.setAttribute (base64Attribute,
                            juce::Base64::toBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

// The text whose UTF-8 the attribute holds as base64; false when it holds none (not base64, or
// not strict UTF-8 without a NUL, see OutsideText.h).
bool decodeStoredText (const char* base64, juce::String& text)
{
    juce::MemoryOutputStream bytes;
    if (!juce::Base64::convertFromBase64 (bytes, juce::StringRef (base64)))
        return false;
    auto decoded = stringFromOutsideUtf8 (bytes.getData(), bytes.getDataSize());
    if (!decoded)
        return false;
    text = std::move (*decoded);
    return true;
}

// Whether an element of the tree follows text among its siblings. The framework's one-line writer
// writes such an element as an indented one, with its line end, which the one-line form lacks (a
// null pointer): it crashes as soon as that element needs a line end (an element inside it, or
// long attributes), and the framework's loader with it.
bool holdsElementAfterText (const juce::XmlElement& element)
{
    bool afterText = false;
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
        {
            afterText = true;
            continue;
        }
        if (afterText || holdsElementAfterText (*child))
            return true;
    }
    return false;
}

// The element as the framework's one-line writer writes it, with the line end it lacks taken as
// empty: where that writer does not crash, the same text.
void writeOneLine (const juce::XmlElement& element, juce::OutputStream& out)
{
    const auto oneLine = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    if (element.isTextElement() || element.getFirstChildElement() == nullptr)
    {
        element.writeTo (out, oneLine);
        return;
    }
    // The start tag: the element without its children, less its "/>".
    juce::XmlElement startTag (element.getTagName());
    for (int i = 0; i < element.getNumAttributes(); ++i)
        startTag.setAttribute (element.getAttributeName (i), element.getAttributeValue (i));
    out << startTag.toString (oneLine).dropLastCharacters (2) << ">";
    // What the framework's writer does after text: the element indented, with an empty line end.
    auto indented = juce::XmlElement::TextFormat().withoutHeader();
    indented.newLineChars = "";
    bool afterText = false;
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement() || afterText)
            child->writeTo (out, child->isTextElement() ? oneLine : indented);
        else
            writeOneLine (*child, out);
        afterText = child->isTextElement();
    }
    out << "</" << element.getTagName() << ">";
}

// An element of a value kept as an element, and its children so far.
struct OpenSettingsElement
{
    std::unique_ptr<juce::XmlElement> element; // null for the entry itself
    std::vector<std::unique_ptr<juce::XmlElement>> children;
};

// One pass of expat over the file. Entries ("VALUE" children of the root, named in any case, as
// the framework finds them) give their key and value; inside an entry, elements and text are built
// as the framework's parser builds them (runs of white space left out, CDATA kept), children
// added at their parent's end, so that a value kept as an element is its first child written on
// one line.
class SettingsReader
{
public:
    SettingsReader (XML_Parser p, SettingsValues* v) : parser (p), values (v) {}

    juce::String problem;

    void start (const char* name, const char** attributes)
    {
        if (problem.isNotEmpty())
            return;
        ++depth;
        if (depth > kMaxSettingsDepth)
            return fail ("elements nested deeper than " + juce::String (kMaxSettingsDepth));
        if (++elements > 4 * kMaxSettingsValues)
            return fail ("more than " + juce::String (4 * kMaxSettingsValues) + " elements");
        if (!admitAttributes (attributes))
            return;
        if (depth == 1 && std::strcmp (name, kSettingsRootTag) != 0)
            return fail (juce::String ("the root element is not ") + kSettingsRootTag);
        if (depth == 2)
        {
            if (++entries > kMaxSettingsValues)
                return fail ("more than " + juce::String (kMaxSettingsValues) + " entries");
            if (::strcasecmp (name, kSettingsEntryTag) == 0)
                beginEntry (attributes);
            return;
        }
        if (inEntry && values != nullptr)
        {
            addText();
            OpenSettingsElement open{std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name)), {}};
            for (auto** a = attributes; *a != nullptr; a += 2)
                open.element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0])),
                                            juce::String::fromUTF8 (a[1]));
            openElements.push_back (std::move (open));
        }
    }

    void end()
    {
        if (problem.isNotEmpty())
            return;
        if (inEntry && depth == 2)
            endEntry();
        else if (inEntry && values != nullptr)
        {
            addText();
            auto closed = std::move (openElements.back());
            openElements.pop_back();
            adoptChildren (*closed.element, closed.children);
            openElements.back().children.push_back (std::move (closed.element));
        }
        --depth;
    }

    void characters (const char* text, int size)
    {
        if (problem.isNotEmpty() || !inEntry || values == nullptr)
            return;
        const auto length = static_cast<size_t> (size);
        if (inCdata)
        {
            cdata.append (text, length);
            return;
        }
        if (!textUsed)
            textUsed = holdsNonWhitespace (text, length);
        pendingText.append (text, length);
    }

    void startCdata()
    {
        if (problem.isNotEmpty() || !inEntry || values == nullptr)
            return;
        addText();
        inCdata = true;
    }

    void endCdata()
    {
        if (problem.isNotEmpty() || !inEntry || values == nullptr)
            return;
        inCdata = false;
        openElements.back().children.emplace_back (juce::XmlElement::createTextElement (
            juce::String::fromUTF8 (cdata.data(), static_cast<int> (cdata.size()))));
        cdata.clear();
    }

    void fail (const juce::String& why)
    {
        if (problem.isEmpty())
            problem = why;
        XML_StopParser (parser, XML_FALSE);
    }

    // expat's handlers, with the reader as user data.
    static void XMLCALL onStart (void* user, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<SettingsReader*> (user)->start (name, attributes);
    }
    static void XMLCALL onEnd (void* user, const XML_Char*) { static_cast<SettingsReader*> (user)->end(); }
    static void XMLCALL onCharacters (void* user, const XML_Char* text, int size)
    {
        static_cast<SettingsReader*> (user)->characters (text, size);
    }
    static void XMLCALL onCdataStart (void* user) { static_cast<SettingsReader*> (user)->startCdata(); }
    static void XMLCALL onCdataEnd (void* user) { static_cast<SettingsReader*> (user)->endCdata(); }
    static void XMLCALL onDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<SettingsReader*> (user)->fail ("a document type declaration");
    }
    static void XMLCALL onInstruction (void* user, const XML_Char*, const XML_Char*)
    {
        static_cast<SettingsReader*> (user)->fail ("a processing instruction");
    }

private:
    // Counts the element's attributes and the file's attribute names against the limits.
    bool admitAttributes (const char** attributes)
    {
        int count = 0;
        for (auto** a = attributes; *a != nullptr; a += 2)
        {
            if (++count > kMaxSettingsAttributes)
            {
                fail ("more than " + juce::String (kMaxSettingsAttributes) + " attributes on one element");
                return false;
            }
            if (attributeNames.find (std::string_view (a[0])) == attributeNames.end())
            {
                attributeNames.emplace (a[0]);
                if (static_cast<int> (attributeNames.size()) > kMaxSettingsAttributeNames)
                {
                    fail ("more than " + juce::String (kMaxSettingsAttributeNames) +
                          " different attribute names");
                    return false;
                }
            }
        }
        return true;
    }

    void beginEntry (const char** attributes)
    {
        inEntry = true;
        entryStart = XML_GetCurrentByteIndex (parser);
        key = value = {};
        for (auto** a = attributes; *a != nullptr; a += 2)
        {
            const auto* name = a[0];
            if (std::strcmp (name, kSettingsKeyAttribute) == 0 && !keyInBase64)
                key = juce::String::fromUTF8 (a[1]);
            else if (std::strcmp (name, kSettingsValueAttribute) == 0 && !valueInBase64)
                value = juce::String::fromUTF8 (a[1]);
            else if (std::strcmp (name, kSettingsKeyBase64Attribute) == 0)
                keyInBase64 = decodeOrFail (a[1], key);
            else if (std::strcmp (name, kSettingsValueBase64Attribute) == 0)
                valueInBase64 = decodeOrFail (a[1], value);
        }
        openElements.clear();
        openElements.push_back ({});
    }

    // Decodes a key or value kept in base64 (true: the text is in base64, whether or not it held
    // any; a file whose base64 holds no text fails).
    bool decodeOrFail (const char* base64, juce::String& text)
    {
        if (!decodeStoredText (base64, text))
            fail ("a key or value in base64 that holds no text");
        return true;
    }

    void endEntry()
    {
        addText();
        auto& content = openElements.back().children;
        // The framework's loader: the first child written on one line, else the attribute.
        if (values != nullptr && key.isNotEmpty())
            (*values)[key] = content.empty() ? value : oneLine (*content.front());
        openElements.clear();
        inEntry = keyInBase64 = valueInBase64 = false;
    }

    // The element as the framework's toString writes it on one line, into room for about as many
    // bytes as the entry took in the file (the framework's stream grows a megabyte at a time).
    juce::String oneLine (const juce::XmlElement& element) const
    {
        const auto entryBytes =
            XML_GetCurrentByteIndex (parser) + XML_GetCurrentByteCount (parser) - entryStart;
        juce::MemoryOutputStream text (static_cast<size_t> (juce::jmax (XML_Index{0}, entryBytes)) + 64);
        if (holdsElementAfterText (element))
            writeOneLine (element, text);
        else
            element.writeTo (text, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        return text.toUTF8();
    }

    // The run of text so far as a child of the open element, unless it is only white space.
    void addText()
    {
        if (textUsed)
            openElements.back().children.emplace_back (juce::XmlElement::createTextElement (
                juce::String::fromUTF8 (pendingText.data(), static_cast<int> (pendingText.size()))));
        pendingText.clear();
        textUsed = false;
    }

    // Each added at the front, last first: appending would walk the list every time.
    static void adoptChildren (juce::XmlElement& parent,
                               std::vector<std::unique_ptr<juce::XmlElement>>& children)
    {
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            parent.prependChildElement (it->release());
        children.clear();
    }

    XML_Parser parser;
    SettingsValues* values;
    int depth = 0, elements = 0, entries = 0;
    std::set<std::string, std::less<>> attributeNames;

    bool inEntry = false, keyInBase64 = false, valueInBase64 = false;
    XML_Index entryStart = 0;
    juce::String key, value;
    std::vector<OpenSettingsElement> openElements; // the entry's content, then its open elements
    std::string pendingText;
    bool textUsed = false;
    bool inCdata = false;
    std::string cdata;
};

} // namespace

void writeSettingsText (const juce::StringPairArray& values, juce::OutputStream& out)
{
    juce::XmlElement document (kSettingsRootTag);
    const auto& keys = values.getAllKeys();
    const auto& texts = values.getAllValues();
    // Entries added at the front, last first: appending would walk the list every time.
    for (int i = values.size(); --i >= 0;)
    {
        auto entry = std::make_unique<juce::XmlElement> (kSettingsEntryTag);
        setStoredText (*entry, kSettingsKeyAttribute, kSettingsKeyBase64Attribute, keys[i]);
        setStoredText (*entry, kSettingsValueAttribute, kSettingsValueBase64Attribute, texts[i]);
        document.prependChildElement (entry.release());
    }
    document.writeTo (out);
}

juce::Result readSettingsText (const void* data, size_t size, SettingsValues* values)
{
    if (size > static_cast<size_t> (kMaxSettingsFileBytes))
        return juce::Result::fail ("larger than " +
                                   juce::File::descriptionOfSizeInBytes (kMaxSettingsFileBytes));
    // The declared encoding is overridden: the file is UTF-8, as the framework read it.
    const XML_Parser parser = XML_ParserCreate ("UTF-8");
    if (parser == nullptr)
        return juce::Result::fail ("out of memory");
    SettingsValues read;
    SettingsReader reader (parser, values != nullptr ? &read : nullptr);
    XML_SetUserData (parser, &reader);
    XML_SetElementHandler (parser, SettingsReader::onStart, SettingsReader::onEnd);
    XML_SetCharacterDataHandler (parser, SettingsReader::onCharacters);
    XML_SetCdataSectionHandler (parser, SettingsReader::onCdataStart, SettingsReader::onCdataEnd);
    XML_SetStartDoctypeDeclHandler (parser, SettingsReader::onDoctype);
    XML_SetProcessingInstructionHandler (parser, SettingsReader::onInstruction);
    const auto status =
        XML_Parse (parser, static_cast<const char*> (data), static_cast<int> (size), XML_TRUE);
    auto problem = reader.problem;
    if (problem.isEmpty() && status != XML_STATUS_OK)
        problem = juce::String (XML_ErrorString (XML_GetErrorCode (parser))) + " at line " +
                  juce::String (static_cast<juce::int64> (XML_GetCurrentLineNumber (parser)));
    XML_ParserFree (parser);
    // The framework stopped at the first NUL: no file of its holds one.
    if (problem.isEmpty() && std::memchr (data, 0, size) != nullptr)
        problem = "a NUL character";
    if (problem.isNotEmpty())
        return juce::Result::fail (problem);
    if (values != nullptr)
        *values = std::move (read);
    return juce::Result::ok();
}
} // namespace sx
