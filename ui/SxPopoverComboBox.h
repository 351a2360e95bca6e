#pragma once
// SxPopoverComboBox: a list of choices that opens in a call-out next to an anchor button. Rows
// are image buttons named by their index, each with a caption label and a separator below; the
// list scrolls when it would be higher than the maximum. A click on a row tells popoverCallback
// (itemSelected, with the row's index) and then closes the call-out; a dismissal (Escape, a
// release outside) tells popoverDismissed.
//
// The pop-over itself is never placed in a window: it holds its rows and, until the call-out takes
// it as content, the scroller. Its owner builds one per showing, sets popoverCallback, fills it,
// calls showPopover once and deletes it when it no longer needs it (not from inside itemSelected);
// deleting it takes the call-out, the scroller and the rows with it. Message thread only.
#include "ui/SxCallOutBox.h"
#include "ui/SxComponent.h"
#include "ui/SxImageButtons.h"
#include "ui/SxScroller.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxPopoverComboBox;

class SxPopoverComboBoxCallback
{
public:
    virtual void itemSelected (SxPopoverComboBox* popover, int index) = 0;
    virtual void popoverDismissed (SxPopoverComboBox* popover) { (void)popover; }

protected:
    ~SxPopoverComboBoxCallback() = default;
};

class SxPopoverComboBox : public SxComponent, public juce::Button::Listener, public SxControlChangedCallback
{
public:
    SxPopoverComboBox (const juce::String& componentName, int listWidth, int maxListHeight,
                       bool verticalOnly);
    ~SxPopoverComboBox() override;

    virtual void setRowHeight (int height);
    // Called by the call-out when it is dismissed.
    void controlChanged (juce::Component* component) override;
    virtual void addItem (const juce::String& text, float fontHeight, juce::Colour textColour);
    // A row that cannot be chosen, drawn undimmed.
    virtual void addHeading (const juce::String& text, float fontHeight, juce::Colour textColour);
    virtual void addImageItem (const juce::String& text, const juce::Image& image);
    // Builds the list and opens it in a call-out pointing at the anchor.
    virtual void showPopover (juce::Component* anchor);
    // The list as showPopover shows it: the scroller (owned by the pop-over) holding the rows.
    SxScroller* buildList();
    // Enables or disables every row with that text.
    virtual void setItemEnabled (const juce::String& text, bool enabled);
    // The text of the row at the index; empty for an index outside the rows.
    virtual juce::String getItemText (int index) const;

    void buttonClicked (juce::Button* button) override;

    int getNumItems() const { return static_cast<int> (items.size()); }
    juce::Button* getItemButton (int index) const;
    SxCallOutBox* getCallOut() const { return callOut; }
    SxScroller* getScroller() const { return scroller; }
    juce::Component* getListComponent() const { return listComponent; }
    // The list's height for the current rows: (row height + 3) per row, at most the maximum.
    int listHeight() const;

    // Set by the owner before showing; not owned.
    SxPopoverComboBoxCallback* popoverCallback = nullptr;

private:
    struct Item
    {
        juce::String text;
        std::unique_ptr<SxImageButton> button; // a child of the list while shown
    };
    SxImageButton& appendItem (const juce::String& text);
    juce::Label& addCaption (SxImageButton& button, const juce::String& text, float fontHeight,
                             juce::Colour colour);

    int listWidth, maxListHeight;
    bool verticalOnly;
    std::vector<Item> items;
    SxCallOutBox* callOut = nullptr;
    SxScroller* scroller = nullptr;
    juce::Component* listComponent = nullptr; // owned by the scroller
    int rowHeight = 32;
};
