#pragma once
// Texts a person can type, paste or give a file as its name, chosen for what a stored XML form
// cannot hold as it is: every C0 control, the line ends, the two non-characters U+FFFE and U+FFFF,
// characters past U+FFFF, XML's markup characters, the empty text and a long one.
#include <juce_core/juce_core.h>

#include <vector>

namespace sxtest
{
struct TypedText
{
    const char* name;
    juce::String text;
};

inline juce::String fromCodePoints (std::initializer_list<juce::juce_wchar> codePoints)
{
    juce::String text;
    for (const auto c : codePoints)
        text += juce::String::charToString (c);
    return text;
}

// The texts; with eachControlAlone, also one text per C0 control, besides the one holding them all.
inline std::vector<TypedText> typedTexts (bool eachControlAlone = true)
{
    juce::String controls;
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        controls << "<" << juce::String::charToString (c) << ">";
    juce::String longText;
    for (int i = 0; i < 4000; ++i)
        longText << "line " << i << (i % 7 == 0 ? "\r\n" : "\n") << juce::String::charToString (0x1f4f7);
    std::vector<TypedText> texts = {
        {"a word processor's line break and U+0001",
         fromCodePoints ({'H', 'i', 0x0b, 't', 'h', 'e', 'r', 'e', 0x01, '!'})},
        {"every C0 control", controls},
        {"CR", "a\rb"},
        {"CR LF", "line one\r\nline two"},
        {"lone LF", "line one\nline two"},
        {"CR at either end", "\rmiddle\r"},
        {"tab", "a\tb"},
        {"U+FFFE and U+FFFF", fromCodePoints ({'x', 0xfffe, 'y', 0xffff, 'z'})},
        {"non-ASCII", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad\xe6\x96\x87"))},
        {"past U+FFFF", fromCodePoints ({0x1f4f7, ' ', 0x10ffff})},
        {"markup characters", "&<>\"' &amp; <![CDATA[x]]> ]]>"},
        {"text that looks like base64", "SGk="},
        {"the empty text", ""},
        {"white space only", " \t\n "},
        {"a long text", longText},
    };
    for (juce::juce_wchar c = 1; eachControlAlone && c < 0x20; ++c)
        texts.push_back ({"one C0 control", juce::String ("[") + juce::String::charToString (c) + "]"});
    return texts;
}
} // namespace sxtest
