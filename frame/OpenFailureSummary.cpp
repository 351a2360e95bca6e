#include "frame/OpenFailureSummary.h"

namespace
{
// The name as an alert of several failures lists it: quoted, a long one cut in the middle.
juce::String listedName (const juce::String& name)
{
    const int longest = OpenFailureSummary::kLongestNameShown;
    if (name.length() <= longest)
        return name.quoted();
    const int tail = longest / 3;
    const int head = longest - tail - 1;
    return (name.substring (0, head) + juce::String::charToString (0x2026) +
            name.substring (name.length() - tail))
        .quoted();
}
} // namespace

void OpenFailureSummary::add (const juce::String& name, const juce::String& title,
                              const juce::String& message)
{
    if (total == 0)
    {
        firstTitle = title;
        firstMessage = message;
    }
    ++total;
    if (firstNames.size() < kNamesShown)
        firstNames.add (listedName (name));
}

void OpenFailureSummary::clear()
{
    total = 0;
    firstTitle.clear();
    firstMessage.clear();
    firstNames.clear();
}

juce::String OpenFailureSummary::title() const
{
    return total > 1 ? juce::String ("Cannot Open Files") : firstTitle;
}

juce::String OpenFailureSummary::message (const MessageFits& fits) const
{
    if (total <= 1)
        return firstMessage;
    int listed = firstNames.size();
    while (listed > 1 && fits && !fits (messageListing (listed)))
        --listed;
    return messageListing (listed);
}

juce::String OpenFailureSummary::messageListing (int listed) const
{
    const juce::String text = juce::String (total) + " files could not be opened:\n";
    const juce::int64 unnamed = total - listed;
    juce::StringArray names (firstNames);
    names.removeRange (listed, names.size() - listed);
    if (unnamed > 0)
        return text + names.joinIntoString (", ") + " and " + juce::String (unnamed) + " more.";
    const auto last = names[listed - 1];
    names.remove (listed - 1);
    return text + names.joinIntoString (", ") + " and " + last + ".";
}
