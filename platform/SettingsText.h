#pragma once
// The text of a settings file, written and read in one place: the framework's XML layout (root
// "PROPERTIES", one "VALUE" element per key with "name" and "val") with one addition, and the
// program's one reader of it.
//
// XML 1.0 cannot carry every text a person can type: C0 controls other than tab, LF and CR, and
// U+FFFE and U+FFFF, are refused even as character references. A key or value holding one is kept
// as the base64 of its UTF-8 in "nameBase64" or "valBase64", in place of "name" or "val"; every
// other text is kept as the framework keeps it, and reads back exactly (line ends too).
//
// Files written before read as the framework's loader read them, values kept as elements included
// (the value is the element written on one line, as the framework gives it). The reader takes
// time and memory in proportion to the file: one pass of the system's expat parser, elements
// built only inside values kept as elements, and shapes that no writer of the program makes (more
// attributes on one element, or more different attribute names, than kMaxSettingsAttributes and
// kMaxSettingsAttributeNames) refused as soon as they are seen.
#include <juce_core/juce_core.h>

#include <map>

namespace sx
{
// Limits of a settings file the program reads and writes.
inline constexpr juce::int64 kMaxSettingsFileBytes = juce::int64{8} << 20;
inline constexpr int kMaxSettingsValues = 20000;
inline constexpr int kMaxSettingsDepth = 32;
// Attributes on one element, and different attribute names in one file. The writer puts two on
// each entry and uses four names; the rest is room for values that earlier versions kept as
// elements.
inline constexpr int kMaxSettingsAttributes = 16;
inline constexpr int kMaxSettingsAttributeNames = 64;

// The values of a settings file by key (a key found twice keeps its last value, as the framework
// kept it).
using SettingsValues = std::map<juce::String, juce::String>;

// Writes values (keys and values of any text) as the text of a settings file.
void writeSettingsText (const juce::StringPairArray& values, juce::OutputStream& out);

// Reads the text of a settings file: ok, with its values in values (when not null), or what is
// wrong with it. The file is taken whole or not at all: on failure values is left as it was.
juce::Result readSettingsText (const void* data, size_t size, SettingsValues* values);
} // namespace sx
