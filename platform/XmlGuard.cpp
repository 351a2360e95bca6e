#include "platform/XmlGuard.h"

#include <cstring>
#include <expat.h>

namespace sx
{
namespace
{
struct XmlWalk
{
    XML_Parser parser = nullptr;
    const XmlLimits* limits = nullptr;
    int depth = 0;
    int elements = 0;
    int rootChildren = 0;
    juce::String problem;

    void fail (const juce::String& why)
    {
        if (problem.isEmpty())
            problem = why;
        XML_StopParser (parser, XML_FALSE);
    }
};

void XMLCALL onStart (void* user, const XML_Char* name, const XML_Char**)
{
    auto& w = *static_cast<XmlWalk*> (user);
    ++w.depth;
    if (w.depth > w.limits->maxDepth)
        return w.fail ("elements nested deeper than " + juce::String (w.limits->maxDepth));
    if (++w.elements > w.limits->maxElements)
        return w.fail ("more than " + juce::String (w.limits->maxElements) + " elements");
    if (w.depth == 1 && w.limits->rootName.isNotEmpty() &&
        std::strcmp (name, w.limits->rootName.toRawUTF8()) != 0)
        return w.fail ("the root element is not " + w.limits->rootName);
    if (w.depth == 2 && w.limits->maxRootChildren > 0 && ++w.rootChildren > w.limits->maxRootChildren)
        return w.fail ("more than " + juce::String (w.limits->maxRootChildren) + " entries");
}

void XMLCALL onEnd (void* user, const XML_Char*)
{
    --static_cast<XmlWalk*> (user)->depth;
}

void XMLCALL onDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<XmlWalk*> (user)->fail ("a document type declaration");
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
} // namespace

juce::Result checkXmlText (const void* data, size_t size, const XmlLimits& limits)
{
    if (size > limits.maxBytes)
        return juce::Result::fail ("larger than " + juce::File::descriptionOfSizeInBytes (static_cast<juce::int64> (limits.maxBytes)));
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return juce::Result::fail ("too large");
    // The declared encoding is overridden: the framework reads every file as UTF-8.
    const XML_Parser parser = XML_ParserCreate ("UTF-8");
    if (parser == nullptr)
        return juce::Result::fail ("out of memory");
    XmlWalk walk;
    walk.parser = parser;
    walk.limits = &limits;
    XML_SetUserData (parser, &walk);
    XML_SetElementHandler (parser, onStart, onEnd);
    XML_SetStartDoctypeDeclHandler (parser, onDoctype);
    XML_SetProcessingInstructionHandler (parser, onInstruction);
    XML_SetEntityDeclHandler (parser, onEntityDeclaration);
    const auto status = XML_Parse (parser, static_cast<const char*> (data), static_cast<int> (size), XML_TRUE);
    juce::String problem = walk.problem;
    if (problem.isEmpty() && status != XML_STATUS_OK)
        problem = juce::String (XML_ErrorString (XML_GetErrorCode (parser))) + " at line " +
                  juce::String (static_cast<juce::int64> (XML_GetCurrentLineNumber (parser)));
    XML_ParserFree (parser);
    // The framework stops at the first NUL and would read only part of the text.
    if (problem.isEmpty() && std::memchr (data, 0, size) != nullptr)
        problem = "a NUL character";
    return problem.isEmpty() ? juce::Result::ok() : juce::Result::fail (problem);
}

std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text, const XmlLimits& limits)
{
    const auto* utf8 = text.toRawUTF8();
    if (checkXmlText (utf8, std::strlen (utf8), limits).failed())
        return nullptr;
    return juce::parseXML (text);
}
} // namespace sx
