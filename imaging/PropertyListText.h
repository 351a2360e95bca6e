#pragma once
// How a property list (SxPropertySet's XML form) stores one text, its writer and its reader side by
// side. XML 1.0 cannot carry every text a person types: it has no form at all, not even a
// character reference, for the control characters other than tab, line feed and carriage return,
// nor for U+FFFE and U+FFFF; a carriage return written as it is (the framework's writer does so in
// text) is read back as a line feed; and text of white space alone between two tags is dropped by
// the readers. Such a text is stored as the property list's element for bytes, "data", holding
// the base64 of its UTF-8 bytes; every other text as before, in the element named for its place
// ("key" or "string"), so what earlier files hold reads as it always did.
#include <juce_core/juce_core.h>

namespace sx
{
// The element of a text kept as the base64 of its bytes.
inline constexpr const char* propertyListDataTag = "data";

// A new element named tag holding the text, or "data" holding it in base64 when it needs that form.
juce::XmlElement* propertyListTextElement (const char* tag, const juce::String& text);

// The text an element of a property list stores: the decoded text of a "data" element that holds
// the base64 of UTF-8 text, exactly as the writer makes it; otherwise all of the element's text.
juce::String propertyListText (const juce::XmlElement& element);
// The same for an element named tag holding text.
juce::String propertyListText (const juce::String& tag, const juce::String& text);
} // namespace sx
