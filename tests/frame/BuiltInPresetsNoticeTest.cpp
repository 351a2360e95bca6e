// The alert and the log's account of built-in presets that could not be written: each preset
// named once, each reason once, as many names as the alert shows whole.
#include "frame/BuiltInPresetsNotice.h"
#include "ui/SxAlertComponent.h"

#include <gtest/gtest.h>

namespace
{
const juce::File presetFolder ("/data/EffectPresets/Slatecraft");
const juce::String tooLarge = "Writing the file failed: File too large";

PresetFileFailure failureOf (const juce::String& fileName, const juce::String& reason = tooLarge)
{
    return {presetFolder.getChildFile (fileName), reason};
}
} // namespace

TEST (BuiltInPresetsNotice, NamesEachPresetAndReasonOnceAndFitsTheAlert)
{
    const juce::String again = " Those missing are written when the program next starts.";
    struct Case
    {
        std::vector<PresetFileFailure> failures;
        int longest; // characters the message may have; 0: no limit
        juce::String message;
    };
    const std::vector<Case> cases{
        {{failureOf ("Chalk 03.jpg"), failureOf ("Chalk 03.pre")},
         0,
         "The built-in preset \"Chalk 03\" could not be written. " + tooLarge + "." + again},
        {{failureOf ("Chalk 03.pre"), failureOf ("Flourish 01.pre"),
          failureOf ("Flourish 02.jpg", "The file cannot be created in \"/data\": Permission denied.")},
         0,
         "3 built-in presets could not be written: \"Chalk 03\", \"Flourish 01\" and \"Flourish 02\". " +
             tooLarge + ". The file cannot be created in \"/data\": Permission denied." + again},
        {{failureOf ("Chalk 03.pre"), failureOf ("Flourish 01.pre"), failureOf ("Flourish 02.pre")},
         175,
         "3 built-in presets could not be written: \"Chalk 03\", \"Flourish 01\" and 1 more. " + tooLarge +
             "." + again},
        // One name at least, whatever the room.
        {{failureOf ("Chalk 03.pre"), failureOf ("Flourish 01.pre")},
         10,
         "2 built-in presets could not be written: \"Chalk 03\" and 1 more. " + tooLarge + "." + again},
    };
    for (const auto& c : cases)
    {
        const auto fits = [&c] (const juce::String& message)
        { return c.longest == 0 || message.length() <= c.longest; };
        EXPECT_EQ (builtInPresetsNotWrittenMessage (c.failures, fits), c.message);
    }

    // All 27 of the product's presets: the alert shows the message whole, with names in it.
    std::vector<PresetFileFailure> all;
    for (int i = 1; i <= 27; ++i)
        all.push_back (failureOf ("Template " + juce::String (i).paddedLeft ('0', 2) + ".pre"));
    const auto message = builtInPresetsNotWrittenMessage (all, &SxAlertComponent::messageShowsWhole);
    EXPECT_TRUE (SxAlertComponent::messageShowsWhole (message)) << message;
    EXPECT_TRUE (message.startsWith ("27 built-in presets could not be written: \"Template 01\", "))
        << message;
    EXPECT_TRUE (message.contains (" more. " + tooLarge + ".")) << message;
}

TEST (BuiltInPresetsNotice, TheLogNamesEveryFileWithItsReason)
{
    EXPECT_EQ (
        builtInPresetsNotWrittenLog ({failureOf ("Chalk 03.jpg"), failureOf ("Chalk 03.pre", "Disk full.")}),
        "2 built-in preset files could not be written:\n  /data/EffectPresets/Slatecraft/Chalk 03.jpg: " +
            tooLarge + "\n  /data/EffectPresets/Slatecraft/Chalk 03.pre: Disk full.");
}
