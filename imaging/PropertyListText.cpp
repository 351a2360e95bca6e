#include "imaging/PropertyListText.h"

#include "platform/OutsideText.h"

namespace
{
// Whether a character may count as white space where a reader decides whether text between two
// tags is kept (the framework's test follows the locale's classes): ASCII white space and every
// character Unicode calls white space.
bool mayBeReadAsSpace (juce::juce_wchar c)
{
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000 || c == 0x180e || c == 0x200b || c == 0xfeff;
}

// Whether a text needs the data form: it holds a character XML 1.0 cannot carry exactly, found in
// its UTF-8 bytes (a C0 control other than tab and LF, CR included; EF BF BE or EF BF BF; a
// surrogate, ED A0..BF, never comes from valid text, but is caught too), or it is white space alone.
bool needsDataForm (const juce::String& text)
{
    bool blank = true;
    for (auto* p = reinterpret_cast<const unsigned char*> (text.toRawUTF8()); *p != 0; ++p)
    {
        if (*p < 0x20 && *p != '\t' && *p != '\n')
            return true;
        if ((*p == 0xef && p[1] == 0xbf && (p[2] == 0xbe || p[2] == 0xbf)) || (*p == 0xed && p[1] >= 0xa0))
            return true;
        if (blank && (*p & 0xc0) != 0x80)
            blank = mayBeReadAsSpace (*juce::CharPointer_UTF8 (reinterpret_cast<const char*> (p)));
    }
    return blank && text.isNotEmpty();
}
} // namespace

juce::XmlElement* sx::propertyListTextElement (const char* tag, const juce::String& text)
{
    const bool asData = needsDataForm (text);
    auto* element = new juce::XmlElement (asData ? sx::propertyListDataTag : tag);
    element->addTextElement (asData ? juce::Base64::toBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8()) : text);
    return element;
}

juce::String sx::propertyListText (const juce::XmlElement& element)
{
    return propertyListText (element.getTagName(), element.getAllSubText());
}

juce::String sx::propertyListText (const juce::String& tag, const juce::String& text)
{
    if (tag != sx::propertyListDataTag || text.isEmpty())
        return text;
    juce::MemoryOutputStream bytes;
    if (!juce::Base64::convertFromBase64 (bytes, text) ||
        juce::Base64::toBase64 (bytes.getData(), bytes.getDataSize()) != text)
        return text;
    auto decoded = sx::stringFromOutsideUtf8 (bytes.getData(), bytes.getDataSize());
    return decoded ? *decoded : text;
}
