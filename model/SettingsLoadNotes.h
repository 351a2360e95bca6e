#pragma once
// What a load of stored settings left out of the person's work (a placed object that cannot be
// read, a stored picture that is damaged, objects stored past the board's count) and how a
// board's count of objects disagrees with those it holds, noted for the road that started the
// load (opening a project, applying a preset or a layer preset) to tell once. Loads that nobody asks to note
// (LayerSettingsOptions::notes null: undo, copies, thumbnails) leave the same things out silently.
#include <juce_core/juce_core.h>

struct SettingsLoadNotes
{
    // Each a clause naming what was left out and what became of it, as "the text bubble (object 2
    // of 5 on the board) cannot be read and was left out".
    juce::StringArray leftOut;
    // Each a clause telling how a board's count of its objects disagrees with the objects it holds
    // when nothing was left out for it, as "its board lists 99 placed objects but holds 9".
    juce::StringArray miscounts;
    // How the board names the object it is reading now ("the image (object 2 of 5 on the board)"),
    // so that a part the object leaves out of its own is named with it; empty outside a board's load.
    juce::String objectBeingRead;

    // Notes that a stored part ("picture", "color brushing") of the object being read was damaged
    // and left out.
    void notePartLeftOut (const juce::String& part);

    // True only when nothing at all was noted.
    bool isEmpty() const { return leftOut.isEmpty() && miscounts.isEmpty(); }
    // The message for the person: what (as "The project "Trip.jhp"") is damaged, the first miscount
    // or else the first clause of what was left out, how many more things were left out, and that
    // the rest of the board opened (or, when nothing was left out, every object it holds).
    juce::String describe (const juce::String& what) const;
};
