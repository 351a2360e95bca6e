/*
 * Checks the text a summary gives for a batch of files that failed to open. Each failure is added
 * with its file name, alert title and full message, and title() and message() are then read from
 * whatever has been added so far. One failure comes back in its own words, while several turn into
 * a count followed by a list of names. message() can also take a predicate that says whether a
 * candidate text fits.
 */
#include "frame/OpenFailureSummary.h"

#include <gtest/gtest.h>

TEST (OpenFailureSummary, OneFailureReadsAsItsOwnAlertAndSeveralAsACountWithTheFirstNames)
{
    // The rows sit on both sides of the list limit: five names are all written out, and the sixth
    // becomes "and 1 more". With 8192 failures, five are named and 8192 - 5 = 8187 are left over.
    const struct
    {
        int failures;
        const char* title;
        const char* message;
    } cases[] = {
        {0, "", ""},
        {1, "Cannot Open Photo", "The file \"f1.png\" does not exist."},
        {2, "Cannot Open Files", "2 files could not be opened:\n\"f1.png\" and \"f2.png\"."},
        {5, "Cannot Open Files",
         "5 files could not be opened:\n\"f1.png\", \"f2.png\", \"f3.png\", \"f4.png\" and \"f5.png\"."},
        {6, "Cannot Open Files",
         "6 files could not be opened:\n\"f1.png\", \"f2.png\", \"f3.png\", \"f4.png\", \"f5.png\" and 1 "
         "more."},
        {8192, "Cannot Open Files",
         "8192 files could not be opened:\n\"f1.png\", \"f2.png\", \"f3.png\", \"f4.png\", \"f5.png\" and "
         "8187 "
         "more."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.failures);
        OpenFailureSummary summary;
        for (int i = 1; i <= c.failures; ++i)
        {
            const auto name = "f" + juce::String (i) + ".png";
            summary.add (name, "Cannot Open Photo", "The file " + name.quoted() + " does not exist.");
        }
        EXPECT_EQ (summary.count(), c.failures);
        EXPECT_EQ (summary.title(), c.title);
        EXPECT_EQ (summary.message(), c.message);
    }
}

// Long names are cut in the middle, and only as many are listed as fit where the message is told.
TEST (OpenFailureSummary, LongNamesAreCutAndOnlyThoseThatFitAreListed)
{
    OpenFailureSummary summary;
    const juce::String longName = "A very long holiday photo name, taken 2024-07-01.jpeg";
    const juce::String refusal = "The file name \"" + longName + "\" is not valid UTF-8 text.";
    summary.add (longName, "Cannot Open Photo", refusal);
    // Alone, the failure keeps its own words; the name in them stays whole where they fit, and is
    // otherwise cut in the middle, keeping as much of it as fits, so that the reason always shows.
    const auto fitsInEightyCharacters = [] (const juce::String& message) { return message.length() <= 80; };
    EXPECT_EQ (summary.message(), refusal);
    EXPECT_EQ (summary.message ([] (const juce::String&) { return true; }), refusal);
    // The refusal has 15 + 53 + 26 = 94 characters, so the name must shrink from 53 to 39, its
    // ellipsis counted as one, to reach exactly 80.
    const auto alone = summary.message (fitsInEightyCharacters);
    EXPECT_EQ (alone.length(), 80) << alone;
    EXPECT_TRUE (alone.startsWith ("The file name \"A very long holiday")) << alone;
    EXPECT_TRUE (alone.contains (juce::String::fromUTF8 ("\xe2\x80\xa6"))) << alone;
    EXPECT_TRUE (alone.endsWith ("-01.jpeg\" is not valid UTF-8 text.")) << alone;
    // A predicate that refuses everything still gets a text, with the name at its shortest: 17
    // characters, the ellipsis and the last 8.
    EXPECT_EQ (summary.message ([] (const juce::String&) { return false; }),
               juce::String::fromUTF8 (
                   "The file name \"A very long holid\xe2\x80\xa6-01.jpeg\" is not valid UTF-8 text."));
    summary.add ("b.jhp", "Cannot Open Project", "The project \"b.jhp\" does not exist.");
    // The same name is added again on purpose: repeats are counted and listed separately, in the
    // order added.
    for (int i = 0; i < 3; ++i)
        summary.add (longName, "Cannot Open Photo", refusal);

    const auto cut = juce::String::fromUTF8 ("\"A very long holid\xe2\x80\xa6-01.jpeg\"");
    const juce::String count = "5 files could not be opened:\n";
    EXPECT_EQ (summary.message(), count + cut + ", \"b.jhp\", " + cut + ", " + cut + " and " + cut + ".");
    // Two names and the rest make 29 + 28 + 2 + 7 + 12 = 78 characters; a third name would pass
    // 80.
    EXPECT_EQ (summary.message (fitsInEightyCharacters), count + cut + ", \"b.jhp\" and 3 more.");
    // At least one name, even where none fits.
    EXPECT_EQ (summary.message ([] (const juce::String&) { return false; }), count + cut + " and 4 more.");

    // After clearing, the next failure must count as the first again, with its own title and
    // message.
    summary.clear();
    EXPECT_EQ (summary.count(), 0);
    summary.add ("c.png", "Cannot Open Photo", "The file \"c.png\" does not exist.");
    EXPECT_EQ (summary.title(), "Cannot Open Photo");
    EXPECT_EQ (summary.message(), "The file \"c.png\" does not exist.");
}
