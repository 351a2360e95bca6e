#include "model/SettingsLoadNotes.h"

namespace
{
// Clauses named in full; the others are counted. With more, the message would not show whole in
// the alert sheet.
constexpr int namedClauses = 1;
} // namespace

void SettingsLoadNotes::notePartLeftOut (const juce::String& part)
{
    const juce::String object =
        objectBeingRead.isNotEmpty() ? objectBeingRead : juce::String ("a placed object");
    leftOut.add ("the " + part + " of " + object + " is damaged and was left out");
}

juce::String SettingsLoadNotes::describe (const juce::String& what) const
{
    // A miscount comes first and takes the place of the named clause: a stack of several boards
    // may miscount more than one, and the first tells what happened.
    juce::String text = what + " is damaged: ";
    int named = 0;
    if (!miscounts.isEmpty())
        text << miscounts[0];
    else
    {
        named = std::min (leftOut.size(), namedClauses);
        text << leftOut.joinIntoString ("; ", 0, named);
    }
    if (const int others = leftOut.size() - named; others > 0)
        text << "; and " << others << (named > 0 ? " more" : "")
             << (others == 1 ? " object or picture was" : " objects or pictures were") << " left out";
    return text + (leftOut.isEmpty() ? ". Every object it holds opened." : ". The rest of the board opened.");
}
