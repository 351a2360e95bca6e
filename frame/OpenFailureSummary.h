#pragma once
// The names a launch, a hand-over or a run of opens could not open, told in one alert rather than
// one alert each. A single failure reads as its own alert would, its name cut in the middle when
// the message would not fit whole otherwise (so the reason after it always shows); several read as
// one alert with the count on a line of its own, then the first few names and how many more. Only a
// count and the first kNamesShown names are kept, so a flood of failures costs no more memory than
// a few.
#include <juce_core/juce_core.h>

#include <functional>

class OpenFailureSummary
{
public:
    // An alert of several failures lists at most this many names before "and N more".
    static constexpr int kNamesShown = 5;
    // Longer names are listed shortened in the middle.
    static constexpr int kLongestNameShown = 26;

    // Whether a message shows whole where it is told.
    using MessageFits = std::function<bool (const juce::String& message)>;

    // Adds one failure: the file's name as the person knows it, and the title and message its own
    // alert would show.
    void add (const juce::String& name, const juce::String& title, const juce::String& message);
    // Forgets every failure (a new alert starts over).
    void clear();

    // How many failures were added since the last clear.
    juce::int64 count() const { return total; }
    // The single failure's own title and message (with fits, its name cut to the longest that
    // fits, or to kLongestNameShown where none does); for several, "Cannot Open Files" and a
    // message that lists as many of the first names as fits allows (all kept ones without it;
    // always one); empty with none.
    juce::String title() const;
    juce::String message (const MessageFits& fits = {}) const;

private:
    // The message for several failures that lists the first `listed` names.
    juce::String messageListing (int listed) const;
    // The single failure's message, fitted.
    juce::String singleMessage (const MessageFits& fits) const;

    juce::int64 total = 0;
    juce::String firstTitle, firstMessage, firstName;
    juce::StringArray firstNames; // at most kNamesShown, quoted and shortened for listing
};
