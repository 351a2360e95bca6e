#pragma once
// The tab row: icon tabs over the page stack of an effect. The row is laid out once (centred or
// from the left edge), draws a dark selection mark behind the selected tab and hides itself and the
// mark while it holds fewer than two tabs. The selected tab shows its selected picture and takes no
// clicks; a click on another tab floats the page's title above the tab for a moment and shows the
// page (its index is stored in the layer). The row owns its tabs from the moment they are added.
// Message thread only.
#include "imaging/SxPackedColor.h"
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxMainTabController;

class SxTabSegmentButton : public juce::ImageButton
{
public:
    SxTabSegmentButton();

    // Shows normalImage (normal and mouse-over) and downImage (pressed), the way every tab that is
    // not selected looks.
    void showOrdinaryImages();
    // Shows selectedImage in all three states.
    void showSelectedImages();

    juce::Image normalImage, downImage, selectedImage;
    juce::String title;
    // Set when a tab row took the tab over; the row deletes it then.
    bool ownedByRow = false;
};

// A tab button as clients make one: the three pictures (double resolution), sized to half the
// normal picture, showing its ordinary pictures.
SxTabSegmentButton* sxCreateTabButton (const juce::Image& normal, const juce::Image& down,
                                       const juce::Image& selected);

class SxTabSegmentController : public SxComponent, public juce::Button::Listener
{
public:
    SxTabSegmentController();
    ~SxTabSegmentController() override;

    // Takes the tab over, names it by its position and listens to it; nothing is laid out yet.
    virtual void addTab (SxTabSegmentButton* tab);
    // Shows tab index as selected and, with notify, shows its page (store: remember it in the
    // layer). An index outside the tabs changes nothing.
    virtual void selectTab (int index, bool notify, bool store);
    void buttonClicked (juce::Button* button) override;
    // Deletes every tab and the row.
    virtual void removeAllTabs();
    // Builds the row once and selects tab 0; nothing when there are no tabs or the row exists.
    virtual void layoutTabs();

    void paint (juce::Graphics& g) override;
    // The selection mark's area in this control; empty when no mark is drawn.
    juce::Rectangle<int> selectionMarkArea() const;

    bool centred = true;
    int spacing = 14;
    bool hideSingleTab = true;
    SxPackedColor selectionColour = sxPackColor (52, 52, 52, 255);
    SxPackedColor backgroundColour = sxPackColor (255, 255, 255, 0);
    SxMainTabController* mainTabController = nullptr; // the linked page stack; not owned
    SxComponent* tabRow = nullptr;
    SxTabSegmentButton* selectedTab = nullptr;
    std::vector<SxTabSegmentButton*> tabs; // owned
};
