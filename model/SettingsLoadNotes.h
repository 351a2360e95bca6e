#pragma once
// What a load of stored settings left out of the person's work (a placed object that cannot be
// read), noted for the road that started the load (opening a project, applying a preset or a
// layer preset) to tell once. Loads that nobody asks to note
// (LayerSettingsOptions::notes null: undo, copies, thumbnails) leave the same things out silently.
#include <juce_core/juce_core.h>

struct SettingsLoadNotes
{
    // Each a clause naming what was left out and what became of it, as "the text bubble (object 2
    // of 5 on the board) cannot be read and was left out".
    juce::StringArray leftOut;

    bool isEmpty() const { return leftOut.isEmpty(); }
    // The message for the person: what (as "The project "Trip.jhp"") is damaged, the first clause
    // and how many more there are, and that the rest of the board opened.
    juce::String describe (const juce::String& what) const;
};
