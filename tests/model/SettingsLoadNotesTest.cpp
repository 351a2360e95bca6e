// The message a load's notes give the person: what is damaged, a miscount of the board's objects,
// the first thing left out named and the others counted, and that the rest of the board opened
// (or the whole of it, when nothing was left out).
#include "model/SettingsLoadNotes.h"

#include <gtest/gtest.h>

// One note is named and the rest are counted without it, so seven notes give "6 more". The three
// rows cover the three wordings: no count at all for 1, "object or picture was" for 2, and
// "objects or pictures were" for 7.
TEST (SettingsLoadNotes, TheMessageNamesTheFirstAndCountsTheOthers)
{
    const struct
    {
        int leftOut;
        const char* message;
    } cases[] = {
        {1, "The preset \"A.pre\" is damaged: object 1 cannot be read. The rest of the board opened."},
        {2, "The preset \"A.pre\" is damaged: object 1 cannot be read; and 1 more object or picture was left "
            "out. "
            "The rest of the board opened."},
        {7,
         "The preset \"A.pre\" is damaged: object 1 cannot be read; and 6 more objects or pictures were left "
         "out. The rest of the board opened."},
    };
    for (const auto& c : cases)
    {
        SettingsLoadNotes notes;
        // The notes are numbered so that the expected text shows which was picked: the first one
        // added.
        for (int i = 1; i <= c.leftOut; ++i)
            notes.leftOut.add ("object " + juce::String (i) + " cannot be read");
        EXPECT_EQ (notes.describe ("The preset \"A.pre\""), c.message);
    }
}

TEST (SettingsLoadNotes, APartIsNamedWithTheObjectBeingRead)
{
    SettingsLoadNotes notes;
    // objectBeingRead has not been set yet, so the note falls back to "a placed object"; the
    // second note below uses the text set in between.
    notes.notePartLeftOut ("picture");
    notes.objectBeingRead = "the image (object 2 of 3 on the board)";
    notes.notePartLeftOut ("erasing");
    EXPECT_EQ (
        notes.leftOut.joinIntoString (" | "),
        "the picture of a placed object is damaged and was left out | the erasing of the image (object 2 "
        "of 3 on the board) is damaged and was left out");
}

// With a miscount in front no left-out note is named, so the count covers them all: two notes give
// "2 objects or pictures", not "1 more". Three miscounts still name board 1 alone, and the other
// two are not mentioned.
TEST (SettingsLoadNotes, AMiscountIsNamedInPlaceOfWhatWasLeftOutWhichIsCounted)
{
    const struct
    {
        int miscounts, leftOut;
        const char* message;
    } cases[] = {
        {1, 0, "The preset \"A.pre\" is damaged: board 1 miscounts. Every object it holds opened."},
        {1, 2,
         "The preset \"A.pre\" is damaged: board 1 miscounts; and 2 objects or pictures were left out. The "
         "rest "
         "of the board opened."},
        {1, 1,
         "The preset \"A.pre\" is damaged: board 1 miscounts; and 1 object or picture was left out. The rest "
         "of "
         "the board opened."},
        {3, 0, "The preset \"A.pre\" is damaged: board 1 miscounts. Every object it holds opened."},
    };
    for (const auto& c : cases)
    {
        SettingsLoadNotes notes;
        for (int i = 1; i <= c.miscounts; ++i)
            notes.miscounts.add ("board " + juce::String (i) + " miscounts");
        for (int i = 1; i <= c.leftOut; ++i)
            notes.leftOut.add ("object " + juce::String (i) + " cannot be read");
        // The rows with nothing left out show that a miscount is enough to make the notes
        // non-empty.
        EXPECT_FALSE (notes.isEmpty());
        EXPECT_EQ (notes.describe ("The preset \"A.pre\""), juce::String (c.message));
    }
}
