/*
 * Gathers failures as a count, the first one's full text and a few shortened names, and composes
 * one alert text from them. The count alone chooses between the single form and the listing, for
 * the title and the message alike. Given a fit test, the listing drops names one at a time, while
 * the single form searches for the longest cut of its name.
 */
#include "frame/OpenFailureSummary.h"
#include "platform/ShortenedText.h"

namespace
{
// The name as an alert of several failures lists it: quoted, a long one cut in the middle.
juce::String listedName (const juce::String& name)
{
    return sx::shortenedInMiddle (name, OpenFailureSummary::kLongestNameShown).quoted();
}
} // namespace

void OpenFailureSummary::add (const juce::String& name, const juce::String& title,
                              const juce::String& message)
{
    if (total == 0)
    {
        firstTitle = title;
        firstMessage = message;
        firstName = name;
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
    firstName.clear();
    firstNames.clear();
}

juce::String OpenFailureSummary::title() const
{
    return total > 1 ? juce::String ("Cannot Open Files") : firstTitle;
}

juce::String OpenFailureSummary::message (const MessageFits& fits) const
{
    if (total <= 1)
        return fits ? singleMessage (fits) : firstMessage;
    int listed = firstNames.size();
    // With 8 failures and 5 kept names this tries "and 3 more", then 4 names "and 4 more", down to
    // one name, which is used even if it does not fit.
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

juce::String OpenFailureSummary::singleMessage (const MessageFits& fits) const
{
    if (fits (firstMessage) || firstName.length() <= kLongestNameShown || !firstMessage.contains (firstName))
        return firstMessage;
    // The longest cut of the name with which the message fits; the listing's cut when none does.
    auto withNameCut = [this] (int longest)
    { return firstMessage.replace (firstName, sx::shortenedInMiddle (firstName, longest)); };
    // The full length is known not to fit, while the lower limit is taken untested as the
    // fallback. For a name of 100 characters the first try is 26 + 74 / 2 = 63, then 81 or 44.
    int fitting = kLongestNameShown, tooLong = firstName.length();
    while (tooLong - fitting > 1)
    {
        const int middle = fitting + (tooLong - fitting) / 2;
        if (fits (withNameCut (middle)))
            fitting = middle;
        else
            tooLong = middle;
    }
    return withNameCut (fitting);
}
