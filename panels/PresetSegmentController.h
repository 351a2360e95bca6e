#pragma once
// PresetSegmentController: the style browser's row of picture tabs, one of them selected. Each tab
// is an image button with a centred label; all tabs take the first tab's half-width (its pictures
// are drawn at double size). A click on an unselected tab selects it and tells the owner; the
// selected tab shows its down picture and does not report clicks. Message thread only.
//
// Calling order: construct, give the strip its final height, set the callback (and colours), add
// the tabs, then buildButtons once.
#include "imaging/SxPackedColor.h"
#include "ui/SxBasicComponents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PresetSegmentController;

class PresetSegmentControllerCallback
{
public:
    // An unselected tab was clicked and is now the selected one; index is its place in the strip.
    virtual void segmentSelected (int /*index*/, PresetSegmentController* /*strip*/, juce::Button* /*tab*/) {}

protected:
    ~PresetSegmentControllerCallback() = default;
};

class PresetSegmentController : public juce::Component, public juce::Button::Listener
{
public:
    // centred: the built tabs sit in the middle of the strip, else from its left edge.
    explicit PresetSegmentController (bool centred);
    ~PresetSegmentController() override;

    // Adds a tab with its normal, hover and selected pictures and its label; before buildButtons
    // only. The first tab's picture sets tabWidth, the strip's height tabHeight.
    void addSegment (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                     const juce::String& text);
    // Lays the tabs out in a transparent container and selects the first.
    void buildButtons();
    // Selects a tab without telling the callback (index inside the tab list).
    void setSelectedSegment (int index);

    // While disabled, clicks on the tabs are ignored.
    void setEnabled (bool shouldBeEnabled);
    void paint (juce::Graphics&) override {}
    void buttonClicked (juce::Button* button) override;

    bool centred;
    int tabWidth = 0;
    int tabHeight = 0;
    SxPackedColor selectedTextColour = sxPackColor (255, 255, 255, 255);
    SxPackedColor normalTextColour = sxPackColor (0, 0, 0, 255);
    juce::Array<juce::ImageButton*> tabs; // owned by the strip until built, then by the container
    juce::StringArray texts;
    PresetSegmentControllerCallback* callback = nullptr; // not owned
    juce::ImageButton* selectedTab = nullptr;
    juce::Image savedNormal, savedOver, savedDown;
    // A child once built; it deletes the tabs with itself. Whoever deletes the strip's children
    // (a kit scroller does) takes it down first.
    juce::Component::SafePointer<ColorComponent> container;
    bool enabled = true;

private:
    juce::OwnedArray<juce::ImageButton> unbuiltTabs;
    juce::OwnedArray<juce::Label> labels;
    void select (juce::ImageButton* tab);
    static void setTabImages (juce::ImageButton& tab, const juce::Image& normal, const juce::Image& over,
                              const juce::Image& down);
};
