#pragma once
// A check of outside XML text before the framework's XML parser sees it. The framework's parser
// recurses once per nested element, reads past malformed UTF-8 and can loop forever on some
// malformed processing instructions; this check, on the system's expat parser, lets through only
// well-formed UTF-8 XML within the limits, with no document type (so no entities) and no
// processing instruction other than the XML declaration.
#include <juce_core/juce_core.h>

#include <memory>

namespace sx
{
struct XmlLimits
{
    size_t maxBytes = size_t{16} << 20;
    int maxDepth = 64;
    int maxElements = 100000;
    // The root element's name, when one is required (empty: any).
    juce::String rootName;
    // The most elements directly inside the root (0: no limit beyond maxElements).
    int maxRootChildren = 0;
};

// Ok, or a failure whose message says what is wrong (for logs and the user).
juce::Result checkXmlText (const void* data, size_t size, const XmlLimits& limits);

// The framework's element tree of text that passes checkXmlText; null otherwise.
std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text, const XmlLimits& limits);
} // namespace sx
