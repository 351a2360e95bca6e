#pragma once
// Outside XML text read on the system's expat parser, in one pass: the check of the text and the
// framework's element tree built from it. The framework's own parser never sees outside text: it
// recurses once per nested element, reads past malformed UTF-8, can loop forever on some
// malformed processing instructions, and is quadratic in an attribute's entity references, in the
// attribute names of a document (each new one is pooled for the life of the process in a sorted
// array) and in the children of an element.
//
// Let through: well-formed UTF-8 XML within the limits; a document type declaration without an
// internal subset (so no entity is declared, nothing external is fetched, and a reference to an
// undeclared entity is refused); no processing instruction other than the XML declaration; names
// of ASCII letters, digits, '_', '-', ':' and '.' only (the framework's reader takes no other).
//
// The tree is the framework parser's tree of the same text: character data between two tags is
// one text element, with line ends made LF and the references expanded, and is left out when it
// holds only white space; a CDATA section is a text element of its own, kept as written, even
// when empty; comments are dropped; attribute values are kept as written (white space in them is
// not folded), their references expanded. Children are linked in constant time each, so building
// takes time in proportion to the text.
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sx
{
struct XmlLimits
{
    size_t maxBytes = size_t{16} << 20;
    int maxDepth = 64;
    // Elements and CDATA sections (each one an element of the tree).
    int maxElements = 100000;
    // The root element's name, when one is required (empty: any).
    juce::String rootName;
    // The most elements directly inside the root (0: no limit beyond maxElements).
    int maxRootChildren = 0;
    // The most elements and CDATA sections directly inside any one element (0: no limit beyond
    // maxElements).
    int maxChildren = 0;
    // The element names the text may use (empty: any name the framework reads). A reader of one
    // writer's lists names what that writer writes, so that text of any other element is refused at
    // its first one rather than read whole.
    std::vector<std::string> elementNames;
    // The most attributes on one element and the most distinct attribute names in one document.
    // The program's property lists use at most one ("version", which lists of the usual form
    // carry); every new name grows the framework's process-wide pool.
    int maxAttributesPerElement = 4;
    int maxAttributeNames = 8;
};

// Ok, or a failure whose message says what is wrong (for logs and the user).
juce::Result checkXmlText (const void* data, size_t size, const XmlLimits& limits);

// The element tree of text that passes checkXmlText, built in the same pass; null otherwise, and
// then problem (when given) says why as checkXmlText would.
std::unique_ptr<juce::XmlElement> parseCheckedXml (const void* data, size_t size, const XmlLimits& limits,
                                                   juce::String* problem = nullptr);
std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text, const XmlLimits& limits);

// What a visit of a list's entries asks and is told: the entries are the elements directly inside
// the first element inside the root (a property list's "dict" of alternating keys and values),
// numbered from 0 in their order. wantsText says, from an entry's number and name, whether its
// character data is wanted (the references expanded, CDATA sections and inner elements' text
// included); entry then gets each entry at its end, with that text or, when not wanted, none.
struct XmlEntryVisitor
{
    std::function<bool (int number, std::string_view name)> wantsText;
    std::function<void (int number, std::string_view name, std::string_view text)> entry;
};

// Checks the text as checkXmlText does and, in the same pass, tells the visitor of the list's
// entries; no tree is built and no unwanted text is kept, so what a large list holds is known
// without its values being copied.
juce::Result visitXmlEntries (const void* data, size_t size, const XmlLimits& limits,
                              const XmlEntryVisitor& visitor);

// Whether UTF-8 text holds a character other than white space, as the framework's reader tells it
// when it decides whether a run of character data between two tags becomes a text element.
bool holdsNonWhitespace (const char* text, size_t size);
} // namespace sx
