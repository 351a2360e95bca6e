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
    juce::StringArray clauses;
    for (int i = 0; i < std::min (leftOut.size(), namedClauses); ++i)
        clauses.add (leftOut[i]);
    juce::String text = what + " is damaged: " + clauses.joinIntoString ("; ");
    if (const int more = leftOut.size() - clauses.size(); more > 0)
        text << "; and " << more
             << (more == 1 ? " more object or picture was" : " more objects or pictures were") << " left out";
    return text + ". The rest of the board opened.";
}
