#include "platform/XmlGuard.h"

#include <algorithm>
#include <cstring>
#include <expat.h>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace sx
{
namespace
{
// The name characters the framework's reader takes: ASCII letters and digits, '_', '-', ':', '.'.
bool isFrameworkName (const XML_Char* name)
{
    if (*name == 0)
        return false;
    for (auto* p = reinterpret_cast<const unsigned char*> (name); *p != 0; ++p)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_' ||
              *p == '-' || *p == ':' || *p == '.'))
            return false;
    return true;
}

void appendUtf8 (std::string& out, juce::juce_wchar c)
{
    char bytes[8];
    juce::CharPointer_UTF8 writer (bytes);
    writer.write (c);
    out.append (bytes, static_cast<size_t> (writer.getAddress() - bytes));
}

// The entity reference at text (just after its '&', up to its ';') expanded into out. False for a
// name that is not one of XML's five: with no entity declared, expat passes over such a reference
// in an attribute value of a document that names an external subset, so it is refused here.
bool expandReference (std::string_view reference, std::string& out)
{
    if (!reference.empty() && reference[0] == '#')
    {
        const bool hex = reference.size() > 1 && (reference[1] == 'x' || reference[1] == 'X');
        uint32_t code = 0;
        for (size_t i = hex ? 2 : 1; i < reference.size(); ++i)
            code = code * (hex ? 16u : 10u) +
                   static_cast<uint32_t> (juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (reference[i])));
        appendUtf8 (out, static_cast<juce::juce_wchar> (code)); // expat let only valid characters through
        return true;
    }
    static constexpr std::pair<std::string_view, char> predefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [name, character] : predefined)
        if (reference == name)
        {
            out += character;
            return true;
        }
    return false;
}

bool isXmlSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The attribute values of a start tag as written, references expanded, in the order written (which
// is expat's order). Expat folds tab, CR and LF inside a value into blanks; the framework's reader
// keeps them, so a tag that holds any is read again here. The tag is well formed (expat read it).
// False when a value refers to an entity that is not one of XML's five.
bool attributeValuesAsWritten (const char* tag, size_t size, std::vector<std::string>& values)
{
    const char* p = tag + 1;
    const char* const end = tag + size;
    while (p < end && !isXmlSpace (*p) && *p != '/' && *p != '>')
        ++p;
    for (;;)
    {
        while (p < end && isXmlSpace (*p))
            ++p;
        if (p >= end || *p == '/' || *p == '>')
            return true;
        p = std::find (p, end, '=');
        p = std::find_if (p + 1, end, [] (char c) { return c == '"' || c == '\''; });
        if (p >= end)
            return true;
        const char quote = *p++;
        const char* const valueEnd = std::find (p, end, quote);
        std::string value;
        while (p < valueEnd)
        {
            const char* const ampersand = std::find (p, valueEnd, '&');
            value.append (p, ampersand);
            if (ampersand == valueEnd)
                break;
            const char* const semicolon = std::find (ampersand, valueEnd, ';');
            if (!expandReference (std::string_view (ampersand + 1, static_cast<size_t> (semicolon - ampersand - 1)), value))
                return false;
            p = semicolon + 1;
        }
        values.push_back (std::move (value));
        p = valueEnd + 1;
    }
}

// Whether a start tag refers to an entity other than XML's five (see expandReference).
bool refersToUndeclaredEntity (const char* tag, size_t size)
{
    const char* const end = tag + size;
    std::string scratch;
    for (const char* p = std::find (tag, end, '&'); p != end; p = std::find (p + 1, end, '&'))
    {
        const char* const semicolon = std::find (p, end, ';');
        if (p[1] != '#' && !expandReference (std::string_view (p + 1, static_cast<size_t> (semicolon - p - 1)), scratch))
            return true;
    }
    return false;
}

// Whether a start tag in the raw text has more than most attributes. Expat reads a start tag whole
// before it reports it, and one of millions of attributes takes it seconds; this look ahead finds
// such a tag at once. It skips comments, CDATA sections, processing instructions, declarations
// (their quoted literals may hold anything) and end tags, and counts the '=' of a start tag outside
// its quoted values. Every byte is looked at once or twice. In text that is not well formed it may
// count wrongly, but expat refuses that text anyway.
bool hasStartTagOfMoreAttributes (std::string_view text, int most)
{
    const auto skipPast = [&] (size_t from, std::string_view end)
    {
        const auto at = text.find (end, from);
        return at == std::string_view::npos ? text.size() : at + end.size();
    };
    for (size_t p = text.find ('<'); p < text.size(); p = text.find ('<', p))
    {
        const auto rest = text.substr (p);
        if (rest.starts_with ("<!--"))
            p = skipPast (p + 4, "-->");
        else if (rest.starts_with ("<![CDATA["))
            p = skipPast (p + 9, "]]>");
        else if (rest.starts_with ("<?"))
            p = skipPast (p + 2, "?>");
        else
        {
            // A start or end tag, or a declaration: to its '>' outside quotes (and, for a
            // declaration, outside its internal subset's brackets).
            const bool startTag = !rest.starts_with ("</") && !rest.starts_with ("<!");
            char quote = 0;
            int brackets = 0, attributes = 0;
            for (++p; p < text.size(); ++p)
            {
                const char c = text[p];
                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '[' || c == ']')
                    brackets += c == '[' ? 1 : -1;
                else if (c == '>' && brackets <= 0)
                    break;
                else if (c == '=' && startTag && ++attributes > most)
                    return true;
            }
        }
    }
    return false;
}

struct XmlWalk
{
    XML_Parser parser = nullptr;
    const XmlLimits* limits = nullptr;
    const char* data = nullptr;
    bool builds = false;
    int depth = 0;
    int elements = 0;
    int rootChildren = 0;
    // The elements and CDATA sections met so far directly inside each open element, outermost
    // first (kept only under a limit of children).
    std::vector<int> children;
    std::vector<std::string> attributeNames;
    juce::String problem;

    // The tree under construction: the open elements, each with where its children start in the
    // pending list; children are linked to their parent once it ends. Until then they, and the
    // open elements, belong to the walk.
    struct Open
    {
        juce::XmlElement* element;
        size_t firstChild;
    };
    std::vector<Open> open;
    std::vector<juce::XmlElement*> pending;
    std::unique_ptr<juce::XmlElement> root;
    // Character data since the last tag, and whether it holds more than white space.
    std::string text;
    bool textShown = false;
    bool inCdata = false;
    XML_Index cdataStart = 0;
    // Tag names met so far, shared by their elements (a property list uses four).
    std::vector<juce::String> tagNames;
    // A visit of the list's entries: the elements inside the root met so far, the entries met
    // so far, and the one open now with whether its text is wanted (the text goes in entryText).
    const XmlEntryVisitor* visitor = nullptr;
    int rootEntries = 0;
    int entries = 0;
    std::string entryName, entryText;
    bool entryWanted = false;

    XmlWalk() = default;
    XmlWalk (const XmlWalk&) = delete;
    XmlWalk& operator= (const XmlWalk&) = delete;
    ~XmlWalk()
    {
        for (auto* element : pending)
            delete element;
        for (const auto& o : open)
            delete o.element;
    }

    void fail (const juce::String& why)
    {
        if (problem.isEmpty())
            problem = why;
        XML_StopParser (parser, XML_FALSE);
    }

    const juce::String& tagName (const XML_Char* name)
    {
        for (const auto& known : tagNames)
            if (known == name)
                return known;
        if (tagNames.size() >= 16)
            tagNames.erase (tagNames.begin());
        tagNames.push_back (juce::String (juce::CharPointer_UTF8 (name)));
        return tagNames.back();
    }

    void flushText()
    {
        if (textShown)
            pending.push_back (juce::XmlElement::createTextElement (
                juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()))));
        text.clear();
        textShown = false;
    }

    bool countElement()
    {
        if (++elements > limits->maxElements)
        {
            fail ("more than " + juce::String (limits->maxElements) + " elements");
            return false;
        }
        return true;
    }

    // Counts one more child of the innermost open element.
    bool countChild()
    {
        if (limits->maxChildren <= 0 || children.empty() || ++children.back() <= limits->maxChildren)
            return true;
        fail ("more than " + juce::String (limits->maxChildren) + " elements inside one element");
        return false;
    }

    bool isListedName (const XML_Char* name) const
    {
        const auto& names = limits->elementNames;
        return names.empty() || std::find (names.begin(), names.end(), name) != names.end();
    }

    bool checkAttributes (const XML_Char** attributes)
    {
        int count = 0;
        for (auto** a = attributes; *a != nullptr; a += 2)
        {
            if (++count > limits->maxAttributesPerElement)
            {
                fail ("more than " + juce::String (limits->maxAttributesPerElement) + " attributes on one element");
                return false;
            }
            if (!isFrameworkName (*a))
            {
                fail ("an attribute name of other characters than letters, digits, '_', '-', ':' and '.'");
                return false;
            }
            if (std::find (attributeNames.begin(), attributeNames.end(), *a) == attributeNames.end())
            {
                if (static_cast<int> (attributeNames.size()) >= limits->maxAttributeNames)
                {
                    fail ("more than " + juce::String (limits->maxAttributeNames) + " distinct attribute names");
                    return false;
                }
                attributeNames.emplace_back (*a);
            }
        }
        if (count == 0)
            return true;
        const auto start = XML_GetCurrentByteIndex (parser);
        const auto size = XML_GetCurrentByteCount (parser);
        if (start >= 0 && size > 0 && refersToUndeclaredEntity (data + start, static_cast<size_t> (size)))
        {
            fail ("a reference to an undeclared entity");
            return false;
        }
        return true;
    }

    void startElement (const XML_Char* name, const XML_Char** attributes)
    {
        flushText();
        auto element = std::make_unique<juce::XmlElement> (tagName (name));
        const auto start = XML_GetCurrentByteIndex (parser);
        const auto size = XML_GetCurrentByteCount (parser);
        const char* const tag = data + start;
        std::vector<std::string> written;
        if (attributes[0] != nullptr && start >= 0 && size > 0 &&
            std::any_of (tag, tag + size, [] (char c) { return c == '\t' || c == '\n' || c == '\r'; }))
            attributeValuesAsWritten (tag, static_cast<size_t> (size), written);
        size_t index = 0;
        for (auto** a = attributes; *a != nullptr; a += 2, ++index)
            element->setAttribute (juce::Identifier (juce::String (juce::CharPointer_UTF8 (a[0]))),
                                   index < written.size()
                                       ? juce::String::fromUTF8 (written[index].data(), static_cast<int> (written[index].size()))
                                       : juce::String (juce::CharPointer_UTF8 (a[1])));
        open.push_back ({element.release(), pending.size()});
    }

    // The entries are the elements inside the first element inside the root.
    void startEntry (const XML_Char* name)
    {
        if (depth == 2)
            ++rootEntries;
        if (depth != 3 || rootEntries != 1)
            return;
        entryName = name;
        entryText.clear();
        entryWanted = !visitor->wantsText || visitor->wantsText (entries, entryName);
    }

    void endEntry()
    {
        if (depth != 3 || rootEntries != 1)
            return;
        if (visitor->entry)
            visitor->entry (entries, entryName,
                            entryWanted ? std::string_view (entryText) : std::string_view());
        entryWanted = false;
        ++entries;
    }

    void endElement()
    {
        flushText();
        const Open closing = open.back();
        open.pop_back();
        for (size_t i = pending.size(); i > closing.firstChild; --i)
            closing.element->prependChildElement (pending[i - 1]);
        pending.resize (closing.firstChild);
        if (open.empty())
            root.reset (closing.element);
        else
            pending.push_back (closing.element);
    }
};

// Once the walk has failed, expat may still report the end of the element whose start failed it;
// every handler then does nothing.
void XMLCALL onStart (void* user, const XML_Char* name, const XML_Char** attributes)
{
    auto& w = *static_cast<XmlWalk*> (user);
    if (w.problem.isNotEmpty())
        return;
    ++w.depth;
    if (w.depth > w.limits->maxDepth)
        return w.fail ("elements nested deeper than " + juce::String (w.limits->maxDepth));
    if (!w.countElement())
        return;
    if (w.depth == 1 && w.limits->rootName.isNotEmpty() &&
        std::strcmp (name, w.limits->rootName.toRawUTF8()) != 0)
        return w.fail ("the root element is not " + w.limits->rootName);
    if (w.depth == 2 && w.limits->maxRootChildren > 0 && ++w.rootChildren > w.limits->maxRootChildren)
        return w.fail ("more than " + juce::String (w.limits->maxRootChildren) + " entries");
    if (!isFrameworkName (name))
        return w.fail ("an element name of other characters than letters, digits, '_', '-', ':' and '.'");
    if (!w.isListedName (name))
        return w.fail ("an element of a name that such lists never hold");
    if (!w.countChild())
        return;
    if (!w.checkAttributes (attributes))
        return;
    if (w.limits->maxChildren > 0)
        w.children.push_back (0);
    if (w.builds)
        w.startElement (name, attributes);
    if (w.visitor != nullptr)
        w.startEntry (name);
}

void XMLCALL onEnd (void* user, const XML_Char*)
{
    auto& w = *static_cast<XmlWalk*> (user);
    if (w.problem.isNotEmpty())
        return;
    if (w.visitor != nullptr)
        w.endEntry();
    --w.depth;
    if (w.limits->maxChildren > 0)
        w.children.pop_back();
    if (w.builds)
        w.endElement();
}

void XMLCALL onCharacters (void* user, const XML_Char* text, int size)
{
    auto& w = *static_cast<XmlWalk*> (user);
    if (w.entryWanted && w.problem.isEmpty())
        w.entryText.append (text, static_cast<size_t> (size));
    if (!w.builds || w.inCdata || w.problem.isNotEmpty())
        return;
    w.text.append (text, static_cast<size_t> (size));
    if (!w.textShown)
        w.textShown = holdsNonWhitespace (text, static_cast<size_t> (size));
}

void XMLCALL onCdataStart (void* user)
{
    auto& w = *static_cast<XmlWalk*> (user);
    if (w.problem.isNotEmpty() || !w.countElement() || !w.countChild() || !w.builds)
        return;
    w.flushText();
    w.inCdata = true;
    w.cdataStart = XML_GetCurrentByteIndex (w.parser) + 9; // after "<![CDATA["
}

void XMLCALL onCdataEnd (void* user)
{
    auto& w = *static_cast<XmlWalk*> (user);
    if (!w.builds || w.problem.isNotEmpty())
        return;
    // The section as written: the framework's reader keeps its CR and CR LF line ends.
    const auto end = XML_GetCurrentByteIndex (w.parser);
    w.pending.push_back (juce::XmlElement::createTextElement (
        juce::String::fromUTF8 (w.data + w.cdataStart, static_cast<int> (end - w.cdataStart))));
    w.inCdata = false;
}

void XMLCALL onDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int hasInternalSubset)
{
    if (hasInternalSubset != 0)
        static_cast<XmlWalk*> (user)->fail ("a document type declaration with an internal subset");
}

void XMLCALL onInstruction (void* user, const XML_Char*, const XML_Char*)
{
    static_cast<XmlWalk*> (user)->fail ("a processing instruction");
}

void XMLCALL onEntityDeclaration (void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                  const XML_Char*, const XML_Char*, const XML_Char*)
{
    static_cast<XmlWalk*> (user)->fail ("an entity declaration");
}

void XMLCALL onSkippedEntity (void* user, const XML_Char*, int)
{
    static_cast<XmlWalk*> (user)->fail ("a reference to an undeclared entity");
}

// Checks the text and, when builds, makes its tree in the same pass; tells visitor, when given,
// of the list's entries.
juce::Result walkXml (const void* data, size_t size, const XmlLimits& limits, bool builds,
                      std::unique_ptr<juce::XmlElement>* tree, const XmlEntryVisitor* visitor = nullptr)
{
    if (size > limits.maxBytes)
        return juce::Result::fail ("larger than " + juce::File::descriptionOfSizeInBytes (static_cast<juce::int64> (limits.maxBytes)));
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return juce::Result::fail ("too large");
    // The framework stops at the first NUL and would read only part of the text.
    if (std::memchr (data, 0, size) != nullptr)
        return juce::Result::fail ("a NUL character");
    if (hasStartTagOfMoreAttributes (std::string_view (static_cast<const char*> (data), size), limits.maxAttributesPerElement))
        return juce::Result::fail ("more than " + juce::String (limits.maxAttributesPerElement) + " attributes on one element");
    // The declared encoding is overridden: the framework reads every file as UTF-8.
    const XML_Parser parser = XML_ParserCreate ("UTF-8");
    if (parser == nullptr)
        return juce::Result::fail ("out of memory");
    XmlWalk walk;
    walk.parser = parser;
    walk.limits = &limits;
    walk.data = static_cast<const char*> (data);
    walk.builds = builds;
    walk.visitor = visitor;
    XML_SetUserData (parser, &walk);
    XML_SetElementHandler (parser, onStart, onEnd);
    XML_SetCharacterDataHandler (parser, onCharacters);
    XML_SetCdataSectionHandler (parser, onCdataStart, onCdataEnd);
    XML_SetStartDoctypeDeclHandler (parser, onDoctype);
    XML_SetProcessingInstructionHandler (parser, onInstruction);
    XML_SetEntityDeclHandler (parser, onEntityDeclaration);
    XML_SetSkippedEntityHandler (parser, onSkippedEntity);
    const auto status = XML_Parse (parser, static_cast<const char*> (data), static_cast<int> (size), XML_TRUE);
    juce::String problem = walk.problem;
    if (problem.isEmpty() && status != XML_STATUS_OK)
        problem = juce::String (XML_ErrorString (XML_GetErrorCode (parser))) + " at line " +
                  juce::String (static_cast<juce::int64> (XML_GetCurrentLineNumber (parser)));
    XML_ParserFree (parser);
    if (problem.isNotEmpty())
        return juce::Result::fail (problem);
    if (tree != nullptr)
        *tree = std::move (walk.root);
    return juce::Result::ok();
}
} // namespace

bool holdsNonWhitespace (const char* text, size_t size)
{
    const char* const end = text + size;
    for (juce::CharPointer_UTF8 p (text); p.getAddress() < end;)
    {
        const auto c = p.getAndAdvance();
        if (c < 0x80 ? !(c == ' ' || (c >= '\t' && c <= '\r')) : !juce::CharacterFunctions::isWhitespace (c))
            return true;
    }
    return false;
}

juce::Result checkXmlText (const void* data, size_t size, const XmlLimits& limits)
{
    return walkXml (data, size, limits, false, nullptr);
}

juce::Result visitXmlEntries (const void* data, size_t size, const XmlLimits& limits,
                              const XmlEntryVisitor& visitor)
{
    return walkXml (data, size, limits, false, nullptr, &visitor);
}

std::unique_ptr<juce::XmlElement> parseCheckedXml (const void* data, size_t size, const XmlLimits& limits,
                                                   juce::String* problem)
{
    std::unique_ptr<juce::XmlElement> tree;
    const auto result = walkXml (data, size, limits, true, &tree);
    if (problem != nullptr)
        *problem = result.getErrorMessage();
    return tree;
}

std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text, const XmlLimits& limits)
{
    const auto* utf8 = text.toRawUTF8();
    return parseCheckedXml (utf8, std::strlen (utf8), limits);
}
} // namespace sx
