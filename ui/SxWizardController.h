#pragma once
// SxWizardController: the start-up tips: one picture (shown at half its pixel size, or smaller to
// fit, framed) over the whole main component on a dark veil, until the first mouse press on it,
// Escape or Return. Shown once per name: the user setting "SxWizardControllerShouldOpen_" + name
// (missing = true) is written false as the overlay comes up; later requests for that name show
// nothing unless forced. A silent modal panel that takes the keyboard focus as it comes up; no
// timers. Message thread only.
#include "ui/SxComponent.h"

class SxWizardController : public SxComponent
{
public:
    // Shows the overlay, unless the setting for the name is false and `force` is not set: then
    // nothing is created, shown or written, and the result is null. The overlay deletes itself; the
    // caller drops the pointer.
    static SxWizardController* show (const juce::Image& picture, const juce::String& name, bool force);
    // Whether show would bring the overlay up for the name now (before its picture is decoded).
    static bool isDue (const juce::String& name, bool force);

    static juce::String settingKey (const juce::String& name)
    {
        return "SxWizardControllerShouldOpen_" + name;
    }

    // Ends the modal panel and deletes the overlay.
    void mouseDown (const juce::MouseEvent&) override;
    // Escape and Return do what a press does (the picture is the one and last page of tips).
    bool keyPressed (const juce::KeyPress& key) override;
    // The veil, then the picture at half size centred, framed in grey.
    void paint (juce::Graphics&) override;

    // Where the picture is drawn in a w x h overlay: centred, at half its pixel size, or smaller
    // (keeping its shape) where that would not leave kMargin pixels free on every side; sizes
    // truncated to whole pixels.
    static juce::Rectangle<int> pictureArea (int width, int height, const juce::Image& picture);
    static constexpr int kMargin = 12;

    juce::Image image; // shares the creator's pixels

private:
    explicit SxWizardController (const juce::Image& picture);
    // Ends the modal panel and deletes the overlay.
    void close();
    ~SxWizardController() override;
};
