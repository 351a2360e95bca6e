#pragma once
// The languages an installed font family writes, as fontconfig knows them. A symbol or math font
// often puts its symbols on the code points of the Latin letters, so "the font maps every letter
// of the text" alone takes it for a text font; the languages fontconfig finds its characters cover
// (a language counts only when the font maps its whole alphabet) tell the two apart.
//
// A text's language: English when English's alphabet holds every letter of the text (a text with
// no letters is English too); else any language whose alphabet holds them all; else, for a text
// mixing alphabets, each letter on its own in any language whose alphabet holds it. Letters are
// A-Z, a-z and, beyond ASCII, the characters of any language's alphabet (fontconfig's
// orthographies, without the mathematical and emoji pseudo-languages).
//
// Fontconfig is read once per family and the answer kept: the installed fonts never change while
// the program runs. A family fontconfig does not list writes nothing. Safe to call from any thread.
#include <juce_core/juce_core.h>

namespace sx
{
// Whether the family (any of its faces, matched as fontconfig matches family names: case and
// spaces ignored) maps the space and every letter of text, and claims the text's language.
bool familyWritesLanguageOf (const juce::String& family, const juce::String& text);
} // namespace sx
