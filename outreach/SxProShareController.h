#pragma once
// The share panel: a scrolling list of titled sections and rows (an icon and a name each), shown by
// the frame in a call-out beside its save button. A row click reports its menu id to the callback
// (menuItemChosen); Escape asks the callback to close the menu. The frame builds the panel when it
// opens it (buildScroller, then sections and rows) and clears it before acting on a choice, so the
// next opening builds it afresh. Message thread only.
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxScroller;
class SxColorComponent;

class SxProShareDialogCallback
{
public:
    virtual ~SxProShareDialogCallback() = default;
    // The call-out with the panel has just been shown.
    virtual void shareMenuShown() {}
    // A row was clicked; id is the one it was added with (send-to rows: 100 + n).
    virtual void menuItemChosen (int id) = 0;
    // Escape on the panel: the frame closes the call-out.
    virtual void closeMenu() = 0;
};

struct ProShareObject
{
    virtual ~ProShareObject() = default;
    juce::String name = "Blank";
    juce::Image icon;
    int id = 0;
};

class SxProShareController : public SxComponent, public juce::Button::Listener
{
public:
    // callback: not owned, may be null (clicks and Escape then go nowhere).
    explicit SxProShareController (SxProShareDialogCallback* callback);
    ~SxProShareController() override;

    // Add a titled section (a separator under the title) or a row below what is there; the list
    // grows to fit. A row without a valid icon shows placeholderIcon. Nothing before
    // buildScroller.
    virtual void addSectionHeader (const juce::String& title);
    virtual void addItem (const juce::String& name, const juce::Image& icon, int id);
    // A row reports its id to the callback.
    void buttonClicked (juce::Button* button) override;
    // Deletes the scroller, every row and every entry, so that buildScroller starts afresh.
    virtual void clearItems();
    // Makes the empty scrolling list filling the panel and takes the keyboard focus when showing;
    // once until clearItems.
    virtual void buildScroller();

    // Takes the keyboard focus once the panel shows in its call-out (so Escape reaches it).
    void parentHierarchyChanged() override;
    // Escape asks the callback to close the menu; other keys are not taken.
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics&) override {}

    // Whether buildScroller has run since the last clearItems; the top of the next row or section
    // in the list; the rows added, in order.
    bool isBuilt() const { return built; }
    int getNextPosition() const { return nextPosition; }
    const std::vector<std::unique_ptr<ProShareObject>>& getEntries() const { return entries; }
    // The picture of an entry without one (57 x 57): the send-to icon.
    static juce::Image placeholderIcon();

    SxProShareDialogCallback* callback = nullptr;
    SxScroller* scroller = nullptr;
    SxColorComponent* content = nullptr;

private:
    void resetLayout();
    void sizeContent();

    std::vector<std::unique_ptr<ProShareObject>> entries;
    int rowHeight = 32, topMargin = 8, leftMargin = 20, nextPosition = 8;
    bool built = false;
};
