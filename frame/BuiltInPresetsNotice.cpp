/*
 * Turns a list of write failures into an alert text and a log text. The alert merges repeated
 * presets and reasons, then gives up names from the end until the caller's check accepts the whole
 * message. The log keeps every failure separately.
 */
#include "frame/BuiltInPresetsNotice.h"

namespace
{
// A reason as a sentence of its own.
juce::String asSentence (const juce::String& reason)
{
    const auto text = reason.trim();
    return text.endsWithChar ('.') ? text : text + ".";
}

// The message listing the first `listed` of the presets.
juce::String messageListing (const juce::StringArray& presets, int listed, const juce::StringArray& reasons)
{
    juce::String text;
    if (presets.size() == 1)
        text = "The built-in preset " + presets[0].quoted() + " could not be written.";
    else
    {
        juce::StringArray names;
        for (int i = 0; i < listed; ++i)
            names.add (presets[i].quoted());
        // With five presets and three listed, the text ends "A, B, C and 2 more". With all five
        // listed, the last name moves behind the "and" instead, which is why it is removed from
        // names. listed must be at least 1 here.
        const int unnamed = presets.size() - listed;
        const auto last = unnamed > 0 ? juce::String (unnamed) + " more" : names[listed - 1];
        if (unnamed == 0)
            names.remove (listed - 1);
        text = juce::String (presets.size()) +
               " built-in presets could not be written: " + names.joinIntoString (", ") + " and " + last +
               ".";
    }
    for (const auto& reason : reasons)
        text << " " << reason;
    return text + " Those missing are written when the program next starts.";
}
} // namespace

juce::String builtInPresetsNotWrittenMessage (const std::vector<PresetFileFailure>& failures,
                                              const BuiltInPresetsNoticeFits& fits)
{
    juce::StringArray presets, reasons;
    for (const auto& failure : failures)
    {
        presets.addIfNotAlreadyThere (failure.file.getFileNameWithoutExtension());
        // Made a sentence before comparing, so "Disk full" and "Disk full." count as one reason.
        reasons.addIfNotAlreadyThere (asSentence (failure.reason));
    }
    int listed = presets.size();
    // Each try measures the complete message, reasons included. One name stays even if that still
    // does not fit, and without fits every name is listed.
    while (listed > 1 && fits && !fits (messageListing (presets, listed, reasons)))
        --listed;
    return messageListing (presets, listed, reasons);
}

juce::String builtInPresetsNotWrittenLog (const std::vector<PresetFileFailure>& failures)
{
    // Counts files, so the number can be higher than the alert's, which counts distinct preset
    // names.
    juce::String text = juce::String (static_cast<int> (failures.size())) +
                        (failures.size() == 1 ? " built-in preset file" : " built-in preset files") +
                        " could not be written:";
    for (const auto& failure : failures)
        text << "\n  " << failure.file.getFullPathName() << ": " << failure.reason;
    return text;
}
