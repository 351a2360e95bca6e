#pragma once
// What a load of stored settings left out of the person's work (a placed object that cannot be
// read, a stored picture that is damaged), noted for the road that started the load (opening a
// project, applying a preset or a layer preset) to tell once. Loads that nobody asks to note
// (LayerSettingsOptions::notes null: undo, copies, thumbnails) leave the same things out silently.
#include <juce_core/juce_core.h>

struct SettingsLoadNotes
{
    // Each a clause naming what was left out and what became of it, as "the text bubble (object 2
    // of 5 on the board) cannot be read and was left out".
    juce::StringArray leftOut;
    // How the board names the object it is reading now ("the image (object 2 of 5 on the board)"),
    // so that a part the object leaves out of its own is named with it; empty outside a board's load.
    juce::String objectBeingRead;

    // Notes that a stored part ("picture", "color brushing") of the object being read was damaged
    // and left out.
    void notePartLeftOut (const juce::String& part);

    bool isEmpty() const { return leftOut.isEmpty(); }
    // The message for the person: what (as "The project "Trip.jhp"") is damaged, the first clause
    // and how many more there are, and that the rest of the board opened.
    juce::String describe (const juce::String& what) const;
};
